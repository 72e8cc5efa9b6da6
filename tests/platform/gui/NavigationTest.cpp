// GUI navigation: the focus moved by the pad's D-pad and stick and by the drive keys, the
// press of the pad's south button and Return through the pointer's hit-testing (a lock takes
// it), windows that keep the focus inside, sliders, held directions that repeat, the
// immediate-mode GUI's buttons, levels (only while they stand still) and the focus mark.
#include <string>
#include <vector>

#include "platform/gui/Button.h"
#include "platform/gui/Gui.h"
#include "platform/gui/GuiSystem.h"
#include "platform/gui/Slider.h"
#include "support/EngineFixture.h"
#include "support/TestComponents.h"

namespace {

// An immediate-mode button at the top right, counting its clicks.
class NavGuiProbe : public eng::Component {
    CONVOY_COMPONENT(NavGuiProbe)
public:
    int clicks = 0;

private:
    void onGui() override {
        if (eng::Gui::button(eng::Rect{1000, 20, 200, 60}, "Go")) ++clicks;
    }
};

CONVOY_REGISTER(NavGuiProbe) {}

// Four buttons in a square (A B / C D), a lock picture over D's centre, a slider under them,
// and a window (inactive) whose backdrop covers everything, with one button W. Each button
// pings the holder of its own name.
const char* kMenu = R"({"objects": [
  {"name": "HA", "components": [{"type": "Holder"}]}, {"name": "HB", "components": [{"type": "Holder"}]},
  {"name": "HC", "components": [{"type": "Holder"}]}, {"name": "HD", "components": [{"type": "Holder"}]},
  {"name": "HW", "components": [{"type": "Holder"}]},
  {"name": "Canvas", "components": [{"type": "Panel", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
      "size": [0, 0], "takesPresses": false}}],
   "children": [
     {"name": "A", "components": [{"type": "Button", "fields": {"anchorMin": [0.3, 0.3], "anchorMax": [0.3, 0.3],
         "size": [200, 100], "onClick": {"object": "/HA", "component": "Holder", "op": "ping"}}}]},
     {"name": "B", "components": [{"type": "Button", "fields": {"anchorMin": [0.7, 0.3], "anchorMax": [0.7, 0.3],
         "size": [200, 100], "onClick": {"object": "/HB", "component": "Holder", "op": "ping"}}}]},
     {"name": "C", "components": [{"type": "Button", "fields": {"anchorMin": [0.3, 0.6], "anchorMax": [0.3, 0.6],
         "size": [200, 100], "onClick": {"object": "/HC", "component": "Holder", "op": "ping"}}}]},
     {"name": "D", "components": [{"type": "Button", "fields": {"anchorMin": [0.7, 0.6], "anchorMax": [0.7, 0.6],
         "size": [200, 100], "onClick": {"object": "/HD", "component": "Holder", "op": "ping"}}}]},
     {"name": "Lock", "components": [{"type": "Image", "fields": {"anchorMin": [0.7, 0.6], "anchorMax": [0.7, 0.6],
         "size": [80, 80]}}]},
     {"name": "S", "components": [{"type": "Slider", "fields": {"anchorMin": [0.5, 0.85], "anchorMax": [0.5, 0.85],
         "size": [400, 40], "value": 0.5}}]},
     {"name": "Window", "active": false, "components": [{"type": "Panel", "fields": {"anchorMin": [0, 0],
         "anchorMax": [1, 1], "size": [0, 0]}}],
      "children": [{"name": "W", "components": [{"type": "Button", "fields": {"size": [200, 100],
         "onClick": {"object": "/HW", "component": "Holder", "op": "ping"}}}]}]}]},
  {"name": "Immediate", "components": [{"type": "NavGuiProbe"}]}]})";

class Navigation : public test::EngineTest {
protected:
    void SetUp() override {
        loadText(kMenu);
        pad.connected = true;
        frames(1);
    }
    // One frame with the pad as it is, then one with the given button let go again.
    void tap(bool eng::PadState::*button) {
        pad.*button = true;
        frame();
        pad.*button = false;
        frame();
    }
    void frame() {
        world.input().setPad(pad);
        frames(1);
    }
    void key(eng::Key k) {
        world.input().setKey(k, true);
        frame();
        world.input().setKey(k, false);
        frame();
    }
    eng::GuiSystem& gui() { return *eng::GuiSystem::of(world); }
    // The focused widget's object, "imgui" for the immediate-mode button, "" for none shown.
    std::string focused() {
        if (!gui().focusShown()) return "";
        eng::Widget* w = gui().focusedWidget(world);
        return w ? w->gameObject().name() : "imgui";
    }
    int pings(const char* holder) { return world.findPath(std::string("/") + holder)->getComponent<test::Holder>()->pings; }
    int frameCommands() {
        int n = 0;
        for (auto& c : gui().drawList().commands) n += c.kind == eng::DrawCommand::Kind::Frame;
        return n;
    }

    eng::PadState pad;
};

using P = eng::PadState;

struct MoveCase {
    const char* what;
    std::vector<bool P::*> taps;
    const char* focus;
};

TEST_F(Navigation, TheDpadMovesTheFocusToTheNearestButtonInItsDirection) {
    const MoveCase cases[] = {
        {"nothing pressed: no focus shows", {}, ""},
        {"the first move shows the focus on the first button", {&P::dpadRight}, "A"},
        {"right", {&P::dpadRight, &P::dpadRight}, "B"},
        {"down", {&P::dpadRight, &P::dpadDown}, "C"},
        {"down then right: the button partly under a lock", {&P::dpadRight, &P::dpadDown, &P::dpadRight}, "D"},
        {"no button further left: it stays", {&P::dpadRight, &P::dpadDown, &P::dpadLeft}, "C"},
        {"the nearest within 45 degrees first", {&P::dpadRight, &P::dpadDown, &P::dpadUp}, "A"},
        {"down to the slider, up again", {&P::dpadRight, &P::dpadDown, &P::dpadDown, &P::dpadUp}, "C"},
        {"the slider", {&P::dpadRight, &P::dpadDown, &P::dpadDown}, "S"},
    };
    float x = 1;
    for (const MoveCase& c : cases) {
        gui().setFocus(nullptr);
        world.input().setPointer(eng::Vec2(x++, 1), false);  // the pointer moving hides the focus
        frame();
        for (auto b : c.taps) tap(b);
        EXPECT_EQ(focused(), c.focus) << c.what;
        EXPECT_EQ(frameCommands(), *c.focus ? 2 : 0) << c.what << ": the mark's two frames";
    }
}

TEST_F(Navigation, TheStickPastHalfWayMovesOnceAndRepeatsWhileHeld) {
    tap(&P::dpadRight);  // A
    pad.leftX = 0.4f;    // not yet
    frame();
    EXPECT_EQ(focused(), "A");
    pad.leftX = 0.8f;
    frame();
    EXPECT_EQ(focused(), "B");
    pad.leftX = 0;
    pad.leftY = 0.9f;  // downward
    frame();
    EXPECT_EQ(focused(), "D");
    pad.leftY = 0;
    frame();
    // Held right on the slider: a step at once, then after the delay every repeat.
    tap(&P::dpadLeft), tap(&P::dpadDown);
    ASSERT_EQ(focused(), "S");
    auto* slider = world.findPath("/Canvas/S")->getComponent<eng::Slider>();
    pad.dpadRight = true;
    for (int i = 0; i < 60; ++i) frame();  // one second: at 0, 0.45, 0.6, 0.75, 0.9
    pad.dpadRight = false;
    frame();
    EXPECT_NEAR(slider->value(), 0.5f + 5 * 0.05f, 1e-4);
    EXPECT_EQ(focused(), "S") << "left and right change a focused slider";
}

TEST_F(Navigation, SouthPressesTheFocusedButtonAndALockTakesItsPressAsThePointers) {
    tap(&P::dpadRight);
    tap(&P::south);
    EXPECT_EQ(pings("HA"), 1);
    tap(&P::dpadRight), tap(&P::dpadDown);
    ASSERT_EQ(focused(), "D");
    tap(&P::south);
    EXPECT_EQ(pings("HD"), 0) << "the lock over its centre takes the press";
    world.findPath("/Canvas/Lock")->setActive(false);
    tap(&P::south);
    EXPECT_EQ(pings("HD"), 1);
    // Pulled out in the middle of a press: let go, no click, nothing held.
    pad.south = true;
    frame();
    EXPECT_TRUE(world.findPath("/Canvas/D")->getComponent<eng::Button>()->pressed());
    pad = eng::PadState{};
    frame();
    frame();
    EXPECT_EQ(pings("HD"), 1);
    EXPECT_FALSE(world.findPath("/Canvas/D")->getComponent<eng::Button>()->pressed());
}

TEST_F(Navigation, AWindowKeepsTheFocusInsideUntilItCloses) {
    tap(&P::dpadRight);
    world.findPath("/Canvas/Window")->setActive(true);
    frame();
    EXPECT_EQ(focused(), "W") << "the focus that went under the window moves into it";
    for (auto b : {&P::dpadLeft, &P::dpadUp, &P::dpadRight, &P::dpadDown}) tap(b);
    EXPECT_EQ(focused(), "W");
    tap(&P::south);
    EXPECT_EQ(pings("HW"), 1);
    EXPECT_EQ(pings("HA"), 0);
    world.findPath("/Canvas/Window")->setActive(false);
    frame();
    EXPECT_EQ(focused(), "A");
}

TEST_F(Navigation, TheDriveKeysMoveAndReturnPresses) {
    key(eng::Key::Down);  // shows the focus
    key(eng::Key::D);     // WASD are drive keys too
    key(eng::Key::Down);
    EXPECT_EQ(focused(), "D");
    world.findPath("/Canvas/Lock")->setActive(false);
    key(eng::Key::Return);
    EXPECT_EQ(pings("HD"), 1);
}

TEST_F(Navigation, ImmediateModeButtonsTakePartOutsideLevels) {
    tap(&P::dpadRight), tap(&P::dpadRight), tap(&P::dpadUp);
    EXPECT_EQ(focused(), "imgui");
    tap(&P::south);
    EXPECT_EQ(world.findPath("/Immediate")->getComponent<NavGuiProbe>()->clicks, 1);
    EXPECT_EQ(pings("HB"), 0);
}

struct LevelCase {
    const char* what;
    float timeScale;
    const char* focus;
};

TEST_F(Navigation, InALevelThePadAndKeysDriveUnlessItStandsStill) {
    world.input().setInLevel(true);
    const LevelCase cases[] = {
        {"running: nothing moves, south presses nothing", 1, ""},
        {"standing still (paused): the pad moves, not to the HUD's immediate-mode buttons", 0, "B"},
    };
    for (const LevelCase& c : cases) {
        gui().setFocus(nullptr);
        world.setTimeScale(c.timeScale);
        for (auto b : {&P::dpadRight, &P::dpadRight, &P::dpadUp, &P::south}) tap(b);
        key(eng::Key::Right);
        EXPECT_EQ(focused(), c.focus) << c.what;
    }
    EXPECT_EQ(pings("HA") + pings("HB"), 1) << "only the still level's press";
    EXPECT_EQ(world.findPath("/Immediate")->getComponent<NavGuiProbe>()->clicks, 0);
}

TEST_F(Navigation, AScreenThatClaimsTheNavigationKeepsItOff) {
    for (int i = 0; i < 4; ++i) {
        pad.dpadRight = i % 2 == 0;
        world.input().setPad(pad);
        eng::GuiSystem::claimNavigation(world);  // as a component's onFrame would, every frame
        frames(1);
    }
    EXPECT_EQ(focused(), "");
}

}  // namespace
