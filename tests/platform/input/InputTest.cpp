// Input: key edges, a captured key, key-bound axes and buttons, scripted values, touches.
#include <gtest/gtest.h>

#include "platform/input/Input.h"

using namespace eng;

// Drives an Input by hand, with set calls standing in for a platform layer, then checks what a
// game would read. Values go in through setKey, setAxis, setButton, setTouch or the device
// setters, beginFrame turns them into the state of a new frame, and the getters are read after it.
// That order matters: the down and up edges compare one frame with the one before, so an extra
// beginFrame between a set and its check would lose the edge. Held levels persist across frames
// until they are set again.
TEST(Input, KeysGoDownAndUpForExactlyOneFrame) {
    Input in;
    in.setKey(Key::Escape, true);
    in.beginFrame();
    EXPECT_TRUE(in.getKeyDown(Key::Escape));
    EXPECT_TRUE(in.getKey(Key::Escape));
    in.beginFrame();
    EXPECT_FALSE(in.getKeyDown(Key::Escape));
    EXPECT_TRUE(in.getKey(Key::Escape));
    in.setKey(Key::Escape, false);
    in.beginFrame();
    EXPECT_TRUE(in.getKeyUp(Key::Escape));
    in.beginFrame();
    EXPECT_FALSE(in.getKeyUp(Key::Escape));
}

// A captured key is taken once and reads as not held, edges and bound axes included, until
// it is released; a key already held when the capture starts is not taken, others pass.
TEST(Input, ACapturedKeyIsTakenOnceAndHiddenUntilReleased) {
    Input in;
    in.setKey(Key::Up, true);
    in.beginFrame();
    in.captureNextKey();
    in.setKey(Key::Right, true);
    in.setKey(Key::Escape, true);
    // Both presses reach the same frame, so the capture has to choose one; Right is taken and
    // Escape is left to behave as an ordinary press.
    in.beginFrame();
    EXPECT_TRUE(in.getKey(Key::Up)) << "held before the capture";
    EXPECT_EQ(in.takeCapturedKey(), Key::Right) << "the lowest of the keys that went down, as anyKeyDown";
    EXPECT_EQ(in.takeCapturedKey(), Key::None) << "once";
    EXPECT_FALSE(in.capturing());
    EXPECT_TRUE(in.getKeyDown(Key::Escape)) << "the other key passes";
    // Right is still physically down through these three frames. Taking the captured key must not
    // unhide it, or the press that chose a binding would also steer.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(in.getKey(Key::Right));
        EXPECT_FALSE(in.getKeyDown(Key::Right));
        EXPECT_EQ(in.getAxis("Horizontal"), 0);
        in.beginFrame();
    }
    in.setKey(Key::Right, false);
    in.beginFrame();
    EXPECT_FALSE(in.getKeyUp(Key::Right)) << "its release is hidden too";
    // The release above ended the hiding, so this second press gives a normal edge and moves the
    // axis to 1.
    in.setKey(Key::Right, true);
    in.beginFrame();
    EXPECT_TRUE(in.getKeyDown(Key::Right)) << "the next press is everyone's";
    EXPECT_EQ(in.getAxis("Horizontal"), 1);

    in.captureNextKey();
    in.cancelCapture();
    in.setKey(Key::Space, true);
    in.beginFrame();
    EXPECT_TRUE(in.getKeyDown(Key::Space)) << "after a cancelled capture";
    EXPECT_EQ(in.takeCapturedKey(), Key::None);

    // Return is captured here and never reported as released by a setKey call. releaseAll has to
    // clear the hiding as well, otherwise the later press would still be swallowed.
    in.captureNextKey();
    in.setKey(Key::Return, true);
    in.beginFrame();
    in.releaseAll();
    in.beginFrame();
    in.setKey(Key::Return, true);
    in.beginFrame();
    EXPECT_TRUE(in.getKeyDown(Key::Return)) << "after losing focus the key is no longer held back";
}

// One row of the table: the keys held, a scripted value that goes to "Horizontal" only, and the
// axes and buttons expected after one frame.
struct AxisCase {
    std::vector<Key> held;
    float scripted;
    float horizontal, vertical;
    bool verticalButton, jump;
};

class AxisTable : public ::testing::TestWithParam<AxisCase> {};

// An axis is the sum of its keys and the scripted value, limited to 1: D with 0.5 gives 1.5, read
// as 1. W with S sums to 0, yet the "Vertical" button stays held because it follows the keys and
// not the sum.
TEST_P(AxisTable, KeysAndScriptedValuesAddUpAndClamp) {
    const AxisCase& c = GetParam();
    Input in;
    for (Key k : c.held) in.setKey(k, true);
    in.setAxis("Horizontal", c.scripted);
    in.beginFrame();
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), c.horizontal);
    EXPECT_FLOAT_EQ(in.getAxis("Vertical"), c.vertical);
    EXPECT_EQ(in.getButton("Vertical"), c.verticalButton);
    EXPECT_EQ(in.getButton("Jump"), c.jump);
    // An unknown axis name reads as 0.
    EXPECT_FLOAT_EQ(in.getAxis("NoSuchAxis"), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, AxisTable,
                         ::testing::Values(AxisCase{{}, 0, 0, 0, false, false},
                                           AxisCase{{Key::Up}, 0, 0, 1, true, false},
                                           AxisCase{{Key::S}, 0, 0, -1, true, false},
                                           AxisCase{{Key::W, Key::S}, 0, 0, 0, true, false},  // opposite keys cancel
                                           AxisCase{{Key::Left}, 0, -1, 0, false, false},
                                           AxisCase{{Key::D}, 0.5f, 1, 0, false, false},      // clamped
                                           AxisCase{{}, -0.25f, -0.25f, 0, false, false},
                                           AxisCase{{Key::Space}, 0, 0, 0, false, true}));

TEST(Input, ScriptedButtonsHaveEdgesToo) {
    Input in;
    in.setButton("Jump", true);
    in.beginFrame();
    EXPECT_TRUE(in.getButtonDown("Jump"));
    // No set call comes before this frame: the button stays held and only its edge goes away.
    in.beginFrame();
    EXPECT_FALSE(in.getButtonDown("Jump"));
    EXPECT_TRUE(in.getButton("Jump"));
    in.setButton("Jump", false);
    in.beginFrame();
    EXPECT_TRUE(in.getButtonUp("Jump"));
}

// A scripted axis acts as its keys do: away from 0, in either direction, it holds its button
// (the keyboard truck's engine brake reads the "Vertical" button).
TEST(Input, AScriptedAxisAwayFromZeroHoldsItsButton) {
    Input in;
    // The value jumps from 1 to -0.3 without a frame at 0, so the button must stay held across the
    // change of sign.
    for (float v : {1.0f, -0.3f}) {
        in.setAxis("Vertical", v);
        in.beginFrame();
        EXPECT_TRUE(in.getButton("Vertical")) << v;
        EXPECT_FALSE(in.getButton("Horizontal"));
    }
    in.setAxis("Vertical", 0);
    in.beginFrame();
    EXPECT_FALSE(in.getButton("Vertical"));
    EXPECT_TRUE(in.getButtonUp("Vertical"));
}

TEST(Input, TouchesBeginStayMoveAndEnd) {
    Input in;
    in.setTouch(0, TouchPhase::Began, {100, 200});
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
    // With no new event for the finger, Began turns into Stationary by itself.
    in.beginFrame();
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Stationary);
    in.setTouch(0, TouchPhase::Moved, {130, 200});
    in.setTouch(1, TouchPhase::Began, {500, 50});
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Moved);
    // The delta is measured from the last reported position: 130 - 100 = 30 in x.
    EXPECT_EQ(in.getTouch(0).deltaPosition, Vec2(30, 0));
    in.setTouch(0, TouchPhase::Ended, {130, 200});
    in.beginFrame();
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
    // An ended touch is reported for one frame and then dropped. Index 0 now holds finger 1, so an
    // index is not a lasting identity; fingerId is.
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).fingerId, 1);
}

// The loop starts at 1 and stops before Count. A name that failed to parse would give an empty
// optional, which compares unequal to the key.
TEST(Input, KeyNamesRoundTrip) {
    for (int i = 1; i < static_cast<int>(Key::Count); ++i) {
        Key k = static_cast<Key>(i);
        EXPECT_EQ(keyFromName(keyName(k)), k) << keyName(k);
    }
    EXPECT_EQ(keyFromName("escape"), Key::Escape);
    EXPECT_FALSE(keyFromName("Hyper").has_value());
}

// Scripted and device values are kept apart and summed: 1 + 0 reads as 1, later 0 - 0.5 as -0.5.
// With one shared slot, the device's 0 would erase the timeline's 1.
TEST(Input, DeviceAndScriptedValuesAddUp) {
    Input in;
    in.setAxis("Horizontal", 1);         // a timeline holds the stick right
    in.setDeviceAxis("Horizontal", 0);   // the desktop's keys say nothing this frame
    in.setDeviceButton("Jump", true);
    in.beginFrame();
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 1) << "a device does not overwrite a scripted value";
    EXPECT_TRUE(in.getButton("Jump"));
    in.setDeviceAxis("Horizontal", -0.5f);
    in.setAxis("Horizontal", 0);
    in.setDeviceButton("Jump", false);
    in.beginFrame();
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), -0.5f);
    EXPECT_TRUE(in.getButtonUp("Jump"));
}
