// InputMapping: key smoothing over time, the gamepad's meanings, and focus loss, read back
// through the Input the game sees.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/input/InputMapping.h"

using namespace eng;

namespace {

// At three units per second, one step moves a smoothed axis by 0.15.
constexpr float kDt = 0.05f;

// Feeds the mapping and the Input the same held keys for a number of frames, as SdlInput does
// (key events into Input, the keyboard state into the mapping), then starts the Input's frame.
struct Rig {
    Input in;
    InputMapping map;

    void frames(const HeldKeys& k, float seconds, const PadState& pad = {}, bool inLevel = false) {
        in.setKey(Key::Right, k.right);
        in.setKey(Key::Left, k.left);
        in.setKey(Key::Up, k.up);
        in.setKey(Key::Down, k.down);
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kDt)); i < n; ++i) {
            map.update(k, pad, kDt, Controls::defaults(), inLevel);
            map.write(in);
            in.beginFrame();
        }
    }
};

// Turns letters into held keys; unknown letters are skipped and an empty string holds nothing.
HeldKeys keys(std::string held) {
    HeldKeys k;
    for (char c : held) {
        if (c == 'R') k.right = true;
        if (c == 'L') k.left = true;
        if (c == 'U') k.up = true;
        if (c == 'D') k.down = true;
        if (c == 'Q') k.tiltLeft = true;
        if (c == 'E') k.tiltRight = true;
    }
    return k;
}

struct Phase {
    std::string held;  // R L U D
    // Use multiples of kDt, since the time is rounded to whole steps.
    float seconds;
};

struct TimingCase {
    const char* name;
    std::vector<Phase> phases;
    float horizontal, vertical;
};

class KeyTiming : public ::testing::TestWithParam<TimingCase> {};

// One Rig runs through the phases in order, so each phase starts from the axis value the last one
// left.
TEST_P(KeyTiming, AxesRiseFallAndSnapThroughZero) {
    const TimingCase& c = GetParam();
    Rig r;
    for (auto& p : c.phases) r.frames(keys(p.held), p.seconds);
    EXPECT_NEAR(r.map.mapped().horizontal, c.horizontal, 1e-5);
    EXPECT_NEAR(r.map.mapped().vertical, c.vertical, 1e-5);
    // The game reads the same values through Input, the keys' own -1 / +1 included.
    EXPECT_NEAR(r.in.getAxis("Horizontal"), c.horizontal, 1e-5);
    EXPECT_NEAR(r.in.getAxis("Vertical"), c.vertical, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(
    InputMapping, KeyTiming,
    ::testing::Values(
        TimingCase{"RisesAtThreePerSecond", {{"R", 0.2f}}, 0.6f, 0},
        TimingCase{"StopsAtOne", {{"R", 0.5f}}, 1, 0},
        TimingCase{"FallsAtThreePerSecond", {{"R", 0.5f}, {"", 0.1f}}, 0.7f, 0},
        TimingCase{"FallsToZeroAndStays", {{"R", 0.5f}, {"", 0.5f}}, 0, 0},
        TimingCase{"ReleasedHalfWayFallsFromWhereItWas", {{"R", 0.2f}, {"", 0.1f}}, 0.3f, 0},
        TimingCase{"OppositeKeySnapsThroughZero", {{"R", 0.5f}, {"L", 0.1f}}, -0.3f, 0},
        TimingCase{"BothKeysCancel", {{"R", 0.2f}, {"RL", 0.1f}}, 0.3f, 0},
        TimingCase{"VerticalRisesDown", {{"D", 0.15f}}, 0, -0.45f},
        TimingCase{"AxesAreIndependent", {{"RU", 0.2f}, {"U", 0.1f}}, 0.3f, 0.9f},
        TimingCase{"ReversalOnVertical", {{"U", 0.1f}, {"D", 0.2f}}, 0, -0.6f}),
    [](const auto& info) { return std::string(info.param.name); });

struct PadCase {
    const char* name;
    PadState pad;
    std::string held;  // Q E
    float horizontal, vertical, tiltX;
    bool jump, verticalButton, escape;
    bool inLevel = false;  // the running scene is a level
    bool reset = false;    // the "Reset" button (the vehicle back on its route)
};

class PadMapping : public ::testing::TestWithParam<PadCase> {};

TEST_P(PadMapping, SticksTriggersAndButtonsBecomeAxesButtonsAndTilt) {
    const PadCase& c = GetParam();
    Rig r;
    r.frames(keys(c.held), kDt, c.pad, c.inLevel);
    EXPECT_NEAR(r.in.getAxis("Horizontal"), c.horizontal, 1e-5);
    EXPECT_NEAR(r.in.getAxis("Vertical"), c.vertical, 1e-5);
    EXPECT_NEAR(r.in.acceleration().x, c.tiltX, 1e-5);
    EXPECT_NEAR(r.in.acceleration().z, -std::sqrt(1 - c.tiltX * c.tiltX), 1e-5);  // the device's weight stays 1 g
    EXPECT_EQ(r.in.getButton("Jump"), c.jump);
    EXPECT_EQ(r.in.getButton("Vertical"), c.verticalButton);
    EXPECT_EQ(r.in.getKey(Key::Escape), c.escape);
    EXPECT_EQ(r.in.getButton("Reset"), c.reset);
    EXPECT_EQ(r.in.pad().connected, c.pad.connected) << "the Input keeps the pad for the GUI";
}

PadState pad(float x, float lt = 0, float rt = 0, bool south = false, bool start = false, bool connected = true,
             bool east = false, bool back = false) {
    PadState p;
    p.back = back;
    p.connected = connected;
    p.leftX = x;
    p.leftTrigger = lt;
    p.rightTrigger = rt;
    p.south = south;
    p.start = start;
    p.east = east;
    return p;
}

INSTANTIATE_TEST_SUITE_P(
    InputMapping, PadMapping,
    ::testing::Values(
        PadCase{"StickInsideDeadZoneIsZero", pad(0.14f), "", 0, 0, 0, false, false, false},
        PadCase{"StickSteersAndTilts", pad(0.5f), "", 0.5f, 0, 0.5f, false, false, false},
        PadCase{"StickFullLeft", pad(-1), "", -1, 0, -1, false, false, false},
        PadCase{"RightTriggerDrivesAndHoldsVertical", pad(0, 0, 1), "", 0, 1, 0, false, true, false},
        PadCase{"LeftTriggerBacksBelowHalfWay", pad(0, 0.4f, 0), "", 0, -0.4f, 0, false, false, false},
        PadCase{"NearlyEqualTriggersCancel", pad(0, 0.5f, 0.53f), "", 0, 0, 0, false, false, false},
        // The back key (Escape) is East outside levels; Start is never it (in a level it
        // pauses, through the level's LevelPause).
        PadCase{"SouthJumps", pad(0, 0, 0, true), "", 0, 0, 0, true, false, false, true},
        PadCase{"StartIsNoBackKeyInALevel", pad(0, 0, 0, false, true), "", 0, 0, 0, false, false, false, true},
        PadCase{"StartIsNoBackKeyInAMenu", pad(0, 0, 0, false, true), "", 0, 0, 0, false, false, false, false},
        PadCase{"EastIsTheBackKeyInAMenu", pad(0, 0, 0, false, false, true, true), "", 0, 0, 0, false, false, true, false},
        PadCase{"EastIsNoBackKeyInALevel", pad(0, 0, 0, false, false, true, true), "", 0, 0, 0, false, false, false, true},
        PadCase{"UnpluggedPadCountsForNothing", pad(1, 0, 1, true, true, false, true, true), "", 0, 0, 0, false, false, false, true},
        // Back puts the vehicle back on its route in a level, and is nothing in a menu.
        PadCase{"BackResetsInALevel", pad(0, 0, 0, false, false, true, false, true), "", 0, 0, 0, false, false, false, true, true},
        PadCase{"BackIsNothingInAMenu", pad(0, 0, 0, false, false, true, false, true), "", 0, 0, 0, false, false, false, false, false},
        PadCase{"KeyTiltAlone", pad(0, 0, 0, false, false, false), "Q", 0, 0, -0.5f, false, false, false},
        PadCase{"KeyTiltAddsToStickAndClamps", pad(0.8f), "E", 0.8f, 0, 1, false, false, false},
        PadCase{"KeyTiltAgainstStick", pad(0.8f), "Q", 0.8f, 0, 0.3f, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Jump is held twice, by Space and by the pad's south button, so it reads as released only if both
// sources are dropped.
TEST(InputMapping, FocusLossDropsTheAxesAtOnceAndReleasesEverythingHeld) {
    Rig r;
    r.in.setKey(Key::Space, true);
    r.in.setPointer(Vec2(10, 10), true);
    r.in.setTouch(0, TouchPhase::Began, Vec2(10, 710));
    // Half a second is ten steps, more than the seven needed to bring both axes to 1.
    r.frames(keys("RU"), 0.5f, pad(0, 0, 0, true));
    ASSERT_NEAR(r.in.getAxis("Horizontal"), 1, 1e-5);
    ASSERT_TRUE(r.in.getButton("Jump"));

    // The mapping gets the Input as an argument because both hold state: the mapping its smoothed
    // axes, the Input its keys, pointer and touches.
    r.map.releaseAll(r.in);
    r.in.beginFrame();
    EXPECT_EQ(r.in.getAxis("Horizontal"), 0);
    EXPECT_EQ(r.in.getAxis("Vertical"), 0);
    EXPECT_FALSE(r.in.getButton("Jump"));
    EXPECT_FALSE(r.in.getKey(Key::Space));
    EXPECT_FALSE(r.in.getKey(Key::Right));
    EXPECT_FALSE(r.in.pointerHeld());
    // The touch does not just vanish: it is still listed in this frame as Canceled, so code that
    // follows it can see it end.
    ASSERT_EQ(r.in.touchCount(), 1);
    EXPECT_EQ(r.in.getTouch(0).phase, TouchPhase::Canceled);

    // Without the release the axis would still be falling (0.85 after one frame); after it,
    // the next frame with nothing held starts from 0.
    r.frames(keys(""), kDt);
    EXPECT_EQ(r.in.getAxis("Horizontal"), 0);
    r.frames(keys("R"), kDt);
    // The first step after the loss gives 0.15, which shows that the axis rises again from 0 and
    // carries nothing over.
    EXPECT_NEAR(r.in.getAxis("Horizontal"), 0.15f, 1e-5);
}

// ---- The desktop's path: key events into key(), then update and write before each frame ----

struct Reading {
    bool held, down, up;
    bool operator==(const Reading&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Reading& r) {
    return os << "{held " << r.held << ", down " << r.down << ", up " << r.up << "}";
}
Reading keyReading(const Input& in, Key k) { return {in.getKey(k), in.getKeyDown(k), in.getKeyUp(k)}; }
constexpr Reading kNothing{false, false, false}, kHeld{true, false, false}, kPressed{true, true, false},
    kTapped{true, true, true};

struct Desk {
    Input in;
    InputMapping map;
    void frame() {
        map.update(PadState{}, kDt, in.controls());
        map.write(in);
        in.beginFrame();
    }
    void keys(const std::vector<std::pair<Key, bool>>& events) {
        for (auto [k, down] : events) map.key(in, k, down);
    }
};

struct EscapeCase {
    const char* name;
    std::vector<Key> cancel;                    // the Cancel binding's keys
    std::vector<std::pair<Key, bool>> before;   // each followed by a frame
    std::vector<std::pair<Key, bool>> between;  // all before one frame
    Reading frame, next;                        // Escape in that frame and the one after
};
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class CancelKeys : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(CancelKeys, EscapeFollowsEveryPressAndReleaseOfTheCancelKeys) {
    const EscapeCase& c = GetParam();
    Desk d;
    Controls controls;
    controls.bindings["Cancel"] = c.cancel;
    d.in.setControls(controls);
    for (auto e : c.before) {
        d.keys({e});
        d.frame();
    }
    d.keys(c.between);
    d.frame();
    EXPECT_EQ(keyReading(d.in, Key::Escape), c.frame);
    d.frame();
    EXPECT_EQ(keyReading(d.in, Key::Escape), c.next) << "the frame after";
}

const Key kEsc = Key::Escape, kBack = Key::Backspace;
INSTANTIATE_TEST_SUITE_P(
    InputMapping, CancelKeys,
    ::testing::Values(
        EscapeCase{"Tapped", {kEsc}, {}, {{kEsc, true}, {kEsc, false}}, kTapped, kNothing},
        EscapeCase{"Pressed", {kEsc}, {}, {{kEsc, true}}, kPressed, kHeld},
        EscapeCase{"ReleasedAndPressedAgain", {kEsc}, {{kEsc, true}}, {{kEsc, false}, {kEsc, true}}, kTapped, kHeld},
        EscapeCase{"ReleasedAndTapped", {kEsc}, {{kEsc, true}}, {{kEsc, false}, {kEsc, true}, {kEsc, false}}, kTapped,
                   kNothing},
        EscapeCase{"TappedAndPressedAgain", {kEsc}, {}, {{kEsc, true}, {kEsc, false}, {kEsc, true}}, kTapped, kHeld},
        EscapeCase{"AnotherCancelKeyTapped", {kBack}, {}, {{kBack, true}, {kBack, false}}, kTapped, kNothing},
        EscapeCase{"OneCancelKeyTappedWhileTheOtherIsHeld", {kEsc, kBack}, {{kEsc, true}},
                   {{kBack, true}, {kBack, false}}, kHeld, kHeld},
        EscapeCase{"EscapeTappedWhenNotCancel", {kBack}, {}, {{kEsc, true}, {kEsc, false}}, kNothing, kNothing},
        EscapeCase{"EscapeHeldWhenNotCancel", {kBack}, {}, {{kEsc, true}}, kNothing, kNothing}),
    [](const auto& info) { return std::string(info.param.name); });

// A drive key tapped between two frames holds its axis for that one update: the smoothed
// axis takes one step (not a full deflection for a frame, nor nothing), the key reads as tapped.
TEST(InputMapping, ATappedDriveKeyTakesOneSmoothingStep) {
    Desk d;
    d.keys({{Key::Right, true}, {Key::Right, false}});
    d.frame();
    EXPECT_EQ(keyReading(d.in, Key::Right), kTapped);
    EXPECT_NEAR(d.in.getAxis("Horizontal"), InputMapping::kRise * kDt, 1e-5);
    d.frame();
    EXPECT_EQ(keyReading(d.in, Key::Right), kNothing);
    EXPECT_NEAR(d.in.getAxis("Horizontal"), 0, 1e-5);
}

}  // namespace
