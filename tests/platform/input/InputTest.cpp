// Input: key edges, a captured key, key-bound axes and buttons, scripted values, touches,
// and taps: presses that went down and up between two frames.
#include <gtest/gtest.h>

#include <ostream>
#include <tuple>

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

// ---- Taps: presses and releases between two frames ----

namespace {

// What a frame reads of a key or a button.
struct Reading {
    bool held, down, up;
    bool operator==(const Reading&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Reading& r) {
    return os << "{held " << r.held << ", down " << r.down << ", up " << r.up << "}";
}
Reading keyReading(const Input& in, Key k) { return {in.getKey(k), in.getKeyDown(k), in.getKeyUp(k)}; }
Reading buttonReading(const Input& in, const char* b) { return {in.getButton(b), in.getButtonDown(b), in.getButtonUp(b)}; }

struct TapCase {
    const char* name;
    std::vector<std::pair<Key, bool>> before;   // each followed by a frame
    std::vector<std::pair<Key, bool>> between;  // all before one frame, in this order
    Key key;
    Reading frame, next;  // the key in that frame and in the one after
    const char* button;
    Reading buttonFrame, buttonNext;
    float horizontal;  // in that frame
    Key anyDown;       // anyKeyDown() in that frame
};

void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

class KeyTaps : public ::testing::TestWithParam<TapCase> {};

TEST_P(KeyTaps, EveryPressAndReleaseBetweenTwoFramesCounts) {
    const TapCase& c = GetParam();
    Input in;
    for (auto [k, held] : c.before) {
        in.setKey(k, held);
        in.beginFrame();
    }
    for (auto [k, held] : c.between) in.setKey(k, held);
    in.beginFrame();
    EXPECT_EQ(keyReading(in, c.key), c.frame);
    EXPECT_EQ(buttonReading(in, c.button), c.buttonFrame) << c.button;
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), c.horizontal);
    EXPECT_EQ(in.anyKeyDown(), c.anyDown);
    in.beginFrame();
    EXPECT_EQ(keyReading(in, c.key), c.next) << "the frame after";
    EXPECT_EQ(buttonReading(in, c.button), c.buttonNext) << c.button << ", the frame after";
    EXPECT_EQ(in.anyKeyDown(), Key::None) << "the frame after";
}

constexpr Reading kNothing{false, false, false}, kHeld{true, false, false}, kPressed{true, true, false},
    kReleased{false, false, true}, kTapped{true, true, true};

INSTANTIATE_TEST_SUITE_P(
    Table, KeyTaps,
    ::testing::Values(
        TapCase{"Tap", {}, {{Key::Space, true}, {Key::Space, false}}, Key::Space, kTapped, kNothing, "Jump", kTapped,
                kNothing, 0, Key::Space},
        TapCase{"TapWhileAnotherKeyIsHeld", {{Key::Up, true}}, {{Key::Space, true}, {Key::Space, false}}, Key::Space,
                kTapped, kNothing, "Vertical", kHeld, kHeld, 0, Key::Space},
        TapCase{"TheOtherKeyHeldThroughATap", {{Key::Up, true}}, {{Key::Space, true}, {Key::Space, false}}, Key::Up,
                kHeld, kHeld, "Jump", kTapped, kNothing, 0, Key::Space},
        TapCase{"ReleasedAndPressedAgainWhileHeld", {{Key::Space, true}}, {{Key::Space, false}, {Key::Space, true}},
                Key::Space, kTapped, kHeld, "Jump", kTapped, kHeld, 0, Key::Space},
        TapCase{"ReleasedAndTapped", {{Key::Space, true}},
                {{Key::Space, false}, {Key::Space, true}, {Key::Space, false}}, Key::Space, kTapped, kNothing, "Jump",
                kTapped, kNothing, 0, Key::Space},
        TapCase{"TappedAndPressedAgain", {}, {{Key::Space, true}, {Key::Space, false}, {Key::Space, true}}, Key::Space,
                kTapped, kHeld, "Jump", kTapped, kHeld, 0, Key::Space},
        TapCase{"APressStaysHeld", {}, {{Key::Space, true}}, Key::Space, kPressed, kHeld, "Jump", kPressed, kHeld, 0,
                Key::Space},
        TapCase{"ARelease", {{Key::Space, true}}, {{Key::Space, false}}, Key::Space, kReleased, kNothing, "Jump",
                kReleased, kNothing, 0, Key::None},
        TapCase{"WritingTheSameStateAgainIsNoPress", {{Key::Space, true}}, {{Key::Space, true}, {Key::Space, true}},
                Key::Space, kHeld, kHeld, "Jump", kHeld, kHeld, 0, Key::None},
        TapCase{"ATappedDriveKeyDrivesForItsFrame", {}, {{Key::Right, true}, {Key::Right, false}}, Key::Right, kTapped,
                kNothing, "Horizontal", kTapped, kNothing, 1, Key::Right},
        // The button stays held by the other key: its tapped key gives it no edges.
        TapCase{"TapOfOneOfTheKeysHoldingAButton", {{Key::D, true}}, {{Key::Right, true}, {Key::Right, false}},
                Key::Right, kTapped, kNothing, "Horizontal", kHeld, kHeld, 1, Key::Right},
        TapCase{"AKeyOfTheButtonReleasedAsAnotherTaps", {{Key::D, true}},
                {{Key::D, false}, {Key::Right, true}, {Key::Right, false}}, Key::D, kReleased, kNothing, "Horizontal",
                kTapped, kNothing, 1, Key::Right}),
    [](const auto& info) { return std::string(info.param.name); });

// A scripted button (a timeline) tapped between two frames counts as a key does.
TEST(Input, AScriptedButtonTappedBetweenFramesIsDownHeldAndUp) {
    Input in;
    in.setButton("Jump", true);
    in.setButton("Jump", false);
    in.beginFrame();
    EXPECT_EQ(buttonReading(in, "Jump"), kTapped);
    in.beginFrame();
    EXPECT_EQ(buttonReading(in, "Jump"), kNothing);
}

// The pointer: a press that went down and up before a frame, the positions of each, and a
// press released and pressed again.
TEST(Input, APointerTapIsDownHeldAndUpWithWhereItBeganAndEnded) {
    Input in;
    in.setPointer({10, 20}, false);
    in.setPointer({30, 40}, true);
    in.setPointer({35, 45}, true);
    in.setPointer({50, 60}, false);
    in.setPointer({70, 80}, false);
    in.beginFrame();
    EXPECT_TRUE(in.pointerDown());
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_TRUE(in.pointerUp());
    EXPECT_FALSE(in.pointerStillHeld());
    EXPECT_EQ(in.pointerDownPosition(), Vec2(30, 40));
    EXPECT_EQ(in.pointerUpPosition(), Vec2(50, 60));
    EXPECT_EQ(in.pointerPosition(), Vec2(70, 80));
    in.beginFrame();
    EXPECT_FALSE(in.pointerDown() || in.pointerHeld() || in.pointerUp()) << "the frame after";

    in.setPointer({100, 100}, true);
    in.beginFrame();
    in.setPointer({100, 100}, false);
    in.setPointer({200, 100}, true);
    in.beginFrame();
    EXPECT_TRUE(in.pointerUp()) << "the press before ended";
    EXPECT_TRUE(in.pointerDown()) << "and a new one began";
    EXPECT_TRUE(in.pointerStillHeld());
    EXPECT_EQ(in.pointerUpPosition(), Vec2(100, 100));
    EXPECT_EQ(in.pointerDownPosition(), Vec2(200, 100));
    in.beginFrame();
    in.setPointer({300, 100}, false);
    in.setPointer({400, 100}, true);
    in.setPointer({500, 100}, false);
    in.beginFrame();
    EXPECT_EQ(in.pointerFirstUpPosition(), Vec2(300, 100)) << "the press held before ended there";
    EXPECT_EQ(in.pointerDownPosition(), Vec2(400, 100));
    EXPECT_EQ(in.pointerUpPosition(), Vec2(500, 100)) << "the new press ended there";
    EXPECT_FALSE(in.pointerStillHeld());
    in.setPointer({600, 100}, true);
    in.beginFrame();
    in.beginFrame();
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_FALSE(in.pointerDown() || in.pointerUp());
}

// A key captured by a tap is taken and hidden as a held one is: nobody sees its press, nor
// its release in the next frame; the next press is everyone's.
TEST(Input, ATappedKeyIsCapturedAndSwallowed) {
    Input in;
    in.captureNextKey();
    in.setKey(Key::Right, true);
    in.setKey(Key::Right, false);
    in.beginFrame();
    EXPECT_EQ(in.takeCapturedKey(), Key::Right);
    EXPECT_EQ(keyReading(in, Key::Right), kNothing);
    EXPECT_EQ(in.anyKeyDown(), Key::None);
    EXPECT_EQ(buttonReading(in, "Horizontal"), kNothing);
    EXPECT_EQ(in.getAxis("Horizontal"), 0);
    in.beginFrame();
    EXPECT_EQ(keyReading(in, Key::Right), kNothing) << "the frame after";
    EXPECT_EQ(buttonReading(in, "Horizontal"), kNothing) << "the frame after";
    in.setKey(Key::Right, true);
    in.setKey(Key::Right, false);
    in.beginFrame();
    EXPECT_EQ(keyReading(in, Key::Right), kTapped) << "the next tap is everyone's";

    // Captured while held, released and tapped again before one frame: the capture's release
    // is hidden, the tap after it is not.
    in.captureNextKey();
    in.setKey(Key::Space, true);
    in.beginFrame();
    EXPECT_EQ(in.takeCapturedKey(), Key::Space);
    in.setKey(Key::Space, false);
    in.setKey(Key::Space, true);
    in.setKey(Key::Space, false);
    in.beginFrame();
    EXPECT_EQ(keyReading(in, Key::Space), kTapped);
    EXPECT_EQ(buttonReading(in, "Jump"), kTapped);
}

// A key a device holds (the pad's East holds Escape outside levels) is captured as a key
// pressed is, and hidden until the device lets it go; its next press is everyone's again.
TEST(Input, AKeyADeviceHoldsIsCapturedUntilTheDeviceLetsGo) {
    Input in;
    in.captureNextKey();
    in.setDeviceKey(Key::Escape, true);
    in.beginFrame();
    EXPECT_EQ(in.takeCapturedKey(), Key::Escape);
    EXPECT_FALSE(in.getKey(Key::Escape));
    in.beginFrame();
    EXPECT_FALSE(in.getKey(Key::Escape)) << "held by the device, it stays hidden";
    in.setDeviceKey(Key::Escape, false);
    in.beginFrame();
    EXPECT_FALSE(in.getKeyUp(Key::Escape)) << "its release is hidden too";
    in.setDeviceKey(Key::Escape, true);
    in.beginFrame();
    EXPECT_TRUE(in.getKeyDown(Key::Escape)) << "the device's next press is everyone's";
    in.setDeviceKey(Key::Escape, false);
    in.setKey(Key::Escape, true);
    in.beginFrame();
    EXPECT_TRUE(in.getKey(Key::Escape)) << "and the keyboard's";
}

// Touches between two frames: one that began and ended shows once, ended and began; one
// that began and moved still begins; a finger lifted and put down again is two touches.
struct TouchStep {
    int id;
    TouchPhase phase;
};
struct TouchTapCase {
    const char* name;
    std::vector<TouchStep> before, between;
    std::vector<std::tuple<int, TouchPhase, bool>> frame;  // (finger, phase, began) in that frame
    int touchesAfter;                                      // in the frame after
};
void PrintTo(const TouchTapCase& c, std::ostream* os) { *os << c.name; }

class TouchTaps : public ::testing::TestWithParam<TouchTapCase> {};

TEST_P(TouchTaps, ATouchBetweenTwoFramesShowsItsBeginningAndEnd) {
    const TouchTapCase& c = GetParam();
    Input in;
    for (auto s : c.before) in.setTouch(s.id, s.phase, {1, 1});
    in.beginFrame();
    for (auto s : c.between) in.setTouch(s.id, s.phase, {2, 2});
    in.beginFrame();
    std::vector<std::tuple<int, TouchPhase, bool>> seen;
    for (auto& t : in.touches()) seen.emplace_back(t.fingerId, t.phase, t.began);
    EXPECT_EQ(seen, c.frame);
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), c.touchesAfter);
}

using TP = TouchPhase;
INSTANTIATE_TEST_SUITE_P(
    Table, TouchTaps,
    ::testing::Values(
        TouchTapCase{"Tap", {}, {{0, TP::Began}, {0, TP::Ended}}, {{0, TP::Ended, true}}, 0},
        TouchTapCase{"BeganAndMoved", {}, {{0, TP::Began}, {0, TP::Moved}}, {{0, TP::Began, true}}, 1},
        TouchTapCase{"BeganMovedAndEnded", {}, {{0, TP::Began}, {0, TP::Moved}, {0, TP::Ended}}, {{0, TP::Ended, true}}, 0},
        TouchTapCase{"LiftedAndPutDownAgain", {{0, TP::Began}}, {{0, TP::Ended}, {0, TP::Began}},
                     {{0, TP::Ended, false}, {0, TP::Began, true}}, 1},
        TouchTapCase{"AnEndedTouchMovesNoMore", {{0, TP::Began}}, {{0, TP::Ended}, {0, TP::Moved}},
                     {{0, TP::Ended, false}}, 0},
        TouchTapCase{"TapWhileAnotherFingerHolds", {{1, TP::Began}}, {{0, TP::Began}, {0, TP::Canceled}},
                     {{1, TP::Stationary, false}, {0, TP::Canceled, true}}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A button follows what holds it as the controls change: a drive key held as the keys stop
// driving (touch mode) lets its button go up, and held as they drive again, down.
TEST(Input, AButtonGoesUpAndDownAsItsKeysAreUnboundAndBoundAgain) {
    Input in;
    in.setKey(Key::Right, true);
    in.beginFrame();
    Controls touch;
    touch.mode = Controls::Mode::Touch;
    in.setControls(touch);
    in.beginFrame();
    EXPECT_EQ(buttonReading(in, "Horizontal"), kReleased);
    in.setControls(Controls{});
    in.beginFrame();
    EXPECT_EQ(buttonReading(in, "Horizontal"), kPressed);
    in.beginFrame();
    EXPECT_EQ(buttonReading(in, "Horizontal"), kHeld);
}

// Losing focus still releases what is held, a press not yet seen included.
TEST(Input, FocusLossReleasesHeldKeysThePointerAndTouchesNotYetSeen) {
    Input in;
    in.setKey(Key::Space, true);
    in.setPointer({5, 5}, true);
    in.beginFrame();
    in.setTouch(2, TouchPhase::Began, {3, 3});
    in.releaseAll();
    in.beginFrame();
    EXPECT_EQ(keyReading(in, Key::Space), kReleased);
    EXPECT_EQ(buttonReading(in, "Jump"), kReleased);
    EXPECT_TRUE(in.pointerUp());
    EXPECT_FALSE(in.pointerStillHeld());
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Canceled);
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
}

}  // namespace
