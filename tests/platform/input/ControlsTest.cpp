// Controls: the key bindings as Input and InputMapping follow them (a rebound key moves its
// axis, the old keys no longer do, a taken key swaps), touch mode turning the driving keys
// off, the stored form of a binding, and the gamepad dead zone and tilt sensitivity.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/input/InputMapping.h"

using namespace eng;

namespace {

// One frame of Input with exactly these keys held.
void hold(Input& in, std::vector<Key> held) {
    // setKey changes just the key it is given, so keys held by an earlier call would stay down
    // without this.
    in.releaseAll();
    for (Key k : held) in.setKey(k, true);
    // The readings below are taken after a new frame has begun with these keys.
    in.beginFrame();
}

struct RebindCase {
    const char* binding;
    Key key;
    const char* axis;      // the axis or button the binding drives
    float value;           // the axis with the new key held (buttons: 1 = held)
    std::vector<Key> old;  // keys that drove it before and now do nothing
};

class Rebinding : public ::testing::TestWithParam<RebindCase> {};

TEST_P(Rebinding, TheNewKeyDrivesAndTheOldOnesDoNot) {
    const RebindCase& c = GetParam();
    Input in;
    Controls controls;
    controls.rebind(c.binding, c.key);
    in.setControls(controls);
    bool button = std::string(c.axis) == "Jump" || std::string(c.axis) == "Reset";
    auto reading = [&] { return button ? (in.getButton(c.axis) ? 1.0f : 0.0f) : in.getAxis(c.axis); };
    hold(in, {c.key});
    EXPECT_FLOAT_EQ(reading(), c.value) << c.binding << " on " << keyName(c.key);
    if (!button) {
        EXPECT_TRUE(in.getButton(c.axis)) << "the axis's button is held too";
    }
    for (Key k : c.old) {
        hold(in, {k});
        EXPECT_FLOAT_EQ(reading(), 0) << keyName(k) << " no longer drives " << c.binding;
    }
    in.setControls(Controls{});  // the defaults back
    hold(in, {c.old.front()});
    EXPECT_FLOAT_EQ(reading(), c.value) << "restored, " << keyName(c.old.front()) << " drives again";
}

INSTANTIATE_TEST_SUITE_P(Table, Rebinding,
                         ::testing::Values(RebindCase{"Horizontal+", Key::L, "Horizontal", 1, {Key::Right, Key::D}},
                                           RebindCase{"Horizontal-", Key::J, "Horizontal", -1, {Key::Left, Key::A}},
                                           RebindCase{"Vertical+", Key::I, "Vertical", 1, {Key::Up, Key::W}},
                                           RebindCase{"Vertical-", Key::K, "Vertical", -1, {Key::Down, Key::S}},
                                           RebindCase{"Jump", Key::B, "Jump", 1, {Key::Space}},
                                           RebindCase{"Reset", Key::T, "Reset", 1, {Key::R}}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// A key serves one binding at a time. When a rebind takes a key, the loser keeps its remaining
// keys; if it has none left, it receives the keys the rebound binding gave up, so no action ends
// without a key. The steps build on each other in one Controls value.
TEST(ControlsRebind, AKeyTakenFromAnotherBindingLeavesItsOtherKeysOrSwaps) {
    Controls c;
    c.rebind("Horizontal+", Key::W);  // W leaves Vertical+, which keeps Up
    EXPECT_EQ(c.keys("Horizontal+"), std::vector<Key>{Key::W});
    EXPECT_EQ(c.keys("Vertical+"), std::vector<Key>{Key::Up});
    c.rebind("Jump", Key::Q);  // Q was TiltLeft's only key: TiltLeft takes Space
    EXPECT_EQ(c.keys("Jump"), std::vector<Key>{Key::Q});
    EXPECT_EQ(c.keys("TiltLeft"), std::vector<Key>{Key::Space});
    c.rebind("Nothing", Key::Z);
    EXPECT_TRUE(c.keys("Nothing").empty()) << "an unknown binding is not made";
}

// A pad button rebound through the mapping, in a level: which buttons then hold Jump and
// Reset. A button another binding held swaps; Start and names that are no pad button change nothing.
struct PadRebindCase {
    const char* binding;
    const char* button;
    const char* jump;   // the pad button that now holds Jump
    const char* reset;  // and Reset
};

class PadRebinding : public ::testing::TestWithParam<PadRebindCase> {};

TEST_P(PadRebinding, TheNewButtonHoldsTheBindingAndTheOldOneNoLonger) {
    const PadRebindCase& c = GetParam();
    Controls controls;
    controls.rebindPad(c.binding, c.button);
    // Every bindable button, alone, in a level: it holds what the case says and nothing else.
    for (const std::string& b : Controls::padBindable()) {
        Input in;
        InputMapping map(false);
        PadState pad;
        pad.connected = true;
        pad.*(PadState::findButton(b)->member) = true;
        map.update(HeldKeys{}, pad, 0.02f, controls, true);
        map.write(in);
        in.beginFrame();
        EXPECT_EQ(in.getButton("Jump"), b == c.jump) << c.binding << " on " << c.button << ", pad " << b;
        EXPECT_EQ(in.getButton("Reset"), b == c.reset) << c.binding << " on " << c.button << ", pad " << b;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PadRebinding,
                         ::testing::Values(PadRebindCase{"Reset", "back", "south", "back"},  // the defaults
                                           PadRebindCase{"Reset", "west", "south", "west"},
                                           PadRebindCase{"Reset", "dpdown", "south", "dpdown"},
                                           PadRebindCase{"Jump", "rightshoulder", "rightshoulder", "back"},
                                           PadRebindCase{"Jump", "back", "back", "south"},  // swapped
                                           PadRebindCase{"Reset", "south", "back", "south"},
                                           PadRebindCase{"Reset", "start", "south", "back"},
                                           PadRebindCase{"Reset", "Back", "south", "back"},
                                           PadRebindCase{"Cancel", "west", "south", "back"}),  // no pad button
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ControlsMode, TouchModeTurnsTheDrivingKeysOffButNotScriptedValues) {
    Input in;
    Controls touch;
    touch.mode = Controls::Mode::Touch;
    in.setControls(touch);
    // One key is held for each axis and one for Jump, so each zero below comes from the mode and
    // not from a lack of input.
    hold(in, {Key::Right, Key::Up, Key::Space});
    EXPECT_EQ(in.getAxis("Horizontal"), 0);
    EXPECT_EQ(in.getAxis("Vertical"), 0);
    EXPECT_FALSE(in.getButton("Jump"));
    EXPECT_FALSE(in.getButton("Vertical"));
    EXPECT_TRUE(in.getKey(Key::Right)) << "the key itself still reads as held";
    // Right and Up are still held here. Reading exactly 0.5 shows that the scripted value gets
    // through in touch mode and that the held key adds nothing to it.
    in.setAxis("Horizontal", 0.5f);
    in.beginFrame();
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 0.5f);

    // HeldKeys::of asks the given function about keys and turns the answers into named actions
    // under these controls. Left, E and Escape are down here, one for each group that is checked.
    HeldKeys k = HeldKeys::of(touch, [](Key key) { return key == Key::Left || key == Key::E || key == Key::Escape; });
    EXPECT_FALSE(k.left) << "the mapping's keyboard axes are off as well";
    EXPECT_TRUE(k.tiltRight) << "the tilt keys stay: they are the touch mode's steering on a desktop";
    EXPECT_TRUE(k.escape);
}

// The binding is followed through two stages: HeldKeys::of turns the bound key into the escape
// flag, then the mapping writes that flag to Input as Key::Escape. Game code that asks for Escape
// therefore works with whichever key is bound.
TEST(ControlsCancel, TheBackKeyFollowsItsBinding) {
    Controls c;
    c.rebind("Cancel", Key::Backspace);
    // Builds a keyboard state in which a single key is down.
    auto held = [](Key only) { return [only](Key k) { return k == only; }; };
    EXPECT_TRUE(HeldKeys::of(c, held(Key::Backspace)).escape);
    EXPECT_FALSE(HeldKeys::of(c, held(Key::Escape)).escape);
    InputMapping map;
    Input in;
    map.update(HeldKeys::of(c, held(Key::Backspace)), {}, 0.02f, c);
    map.write(in);
    // getKeyDown reports a change between frames, so the written key has to be taken up by a new
    // frame before it is read.
    in.beginFrame();
    EXPECT_TRUE(in.getKeyDown(Key::Escape)) << "the game reads its back key as Escape";
}

struct ParseCase {
    const char* text;
    // No value means that the text is refused as a whole; the good keys in it are not kept.
    std::optional<std::vector<Key>> keys;
};

class ControlsParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ControlsParse, StoredForm) {
    const ParseCase& c = GetParam();
    EXPECT_EQ(Controls::parse(c.text), c.keys) << c.text;
    if (c.keys) {
        // The round trip compares keys and not text, because "space" and "A,A" are accepted but
        // need not be written back the same way.
        EXPECT_EQ(Controls::parse(Controls::format(*c.keys)), c.keys) << "format reads back";
    }
}

// Names are matched without regard to case and a repeated key is kept once. An empty entry, an
// unknown name or a space after the comma refuses the entire list, as in "Right,,D", where Right
// and D alone would be fine.
INSTANTIATE_TEST_SUITE_P(Table, ControlsParse,
                         ::testing::Values(ParseCase{"Right,D", std::vector<Key>{Key::Right, Key::D}},
                                           ParseCase{"space", std::vector<Key>{Key::Space}},
                                           ParseCase{"A,A", std::vector<Key>{Key::A}},
                                           ParseCase{"F11", std::vector<Key>{Key::F11}}, ParseCase{"", std::nullopt},
                                           ParseCase{"Right,", std::nullopt}, ParseCase{"Right,,D", std::nullopt},
                                           ParseCase{"Nope", std::nullopt}, ParseCase{"Right, D", std::nullopt}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

struct PadCase {
    float deadzone, sensitivity;
    // The raw stick position, before the dead zone is applied.
    float stickX;
    bool tiltRightKey;
    float horizontal, tiltX;
};

class DeadzoneAndTilt : public ::testing::TestWithParam<PadCase> {};

TEST_P(DeadzoneAndTilt, Applied) {
    const PadCase& c = GetParam();
    Controls controls;
    controls.padDeadzone = c.deadzone;
    controls.tiltSensitivity = c.sensitivity;
    PadState pad;
    // A pad that is not connected is ignored, whatever its stick says.
    pad.connected = true;
    pad.leftX = c.stickX;
    HeldKeys keys;
    keys.tiltRight = c.tiltRightKey;
    InputMapping map;
    const MappedInput& out = map.update(keys, pad, 0.02f, controls);
    EXPECT_FLOAT_EQ(out.horizontal, c.horizontal);
    EXPECT_FLOAT_EQ(out.tiltX, c.tiltX);
}

INSTANTIATE_TEST_SUITE_P(Table, DeadzoneAndTilt,
                         ::testing::Values(PadCase{0.15f, 1, 0.1f, false, 0, 0},          // inside the default zone
                                           PadCase{0.05f, 1, 0.1f, false, 0.1f, 0.1f},    // a smaller zone lets it through
                                           PadCase{0.5f, 1, 0.4f, false, 0, 0},           // a larger one holds it back
                                           PadCase{0.15f, 2, 0, true, 0, 1},              // E's 0.5, doubled
                                           PadCase{0.15f, 0.5f, 0, true, 0, 0.25f},       // halved
                                           PadCase{0.15f, 4, 0.5f, false, 0.5f, 1},       // clamped to 1
                                           PadCase{0.15f, 0.25f, -0.8f, false, -0.8f, -0.2f}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
