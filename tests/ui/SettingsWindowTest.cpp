// SettingsWindow through the scene loader, on the shipped window template: opened from a
// pause window at time scale 0, its switches stored at once (sound, music acting like the
// menus' music button, full screen, quality, test ads), rebinding a key and restoring the defaults,
// rebinding a pad button, the sliders, touch mode, and bad stored values shown as their defaults.
#include <fmt/format.h>

#include "platform/core/PrefStore.h"
#include "platform/gui/Button.h"
#include "platform/gui/Slider.h"
#include "platform/gui/Text.h"
#include "state/Settings.h"
#include "ui/SettingsWindow.h"
#include "ui/pauseGame.h"
#include "vehicle/VehicleControls.h"
#include "UiScenes.h"

namespace {

using namespace test::ui;
using state::Settings;

// Root of the window's paths: startLevel places the template instance under Canvas with this name,
// and inBox builds every deeper path from here.
constexpr const char* kWindow = "/Canvas/SettingsWindow";

// Runs the settings window in a real scene and works it as a player would. A test first calls
// startLevel, then either openFromPause or a direct Open, since the window starts closed; after
// that pressIn and the key helpers act on it, and caption, label and the store show the outcome.
// Values a test wants found at start-up go into the store before startLevel.
class SettingsWindowTest : public UiTest {
protected:
    // The warning record is static, so it is cleared on both sides of a test; otherwise a key
    // already reported elsewhere could upset the count of exactly one warning per bad value.
    SettingsWindowTest() {
        Settings::resetWarnings();
        // The template has to be in the asset folder before startLevel, whose scene refers to it
        // by name.
        cs::copyAsset(assets.path(), "templates/settings_window.json");
    }
    // The touch flag is static too. The test that switches to touch mode leaves it true, so it is
    // put back here for whichever test runs next.
    ~SettingsWindowTest() override {
        Settings::resetWarnings();
        VehicleControls::touch = false;
    }

    // A level's canvas: a pause window (pauseGame) whose Settings button opens the window;
    // `extra` objects join the scene.
    void startLevel(Json extra = Json::array()) {
        // The action the button runs on a click, in data form: call Open on the SettingsWindow
        // component found at kWindow.
        Json open = {{"object", kWindow}, {"component", "SettingsWindow"}, {"op", "Open"}};
        Json settingsButton = cs::object("Settings", {0, 0, 0}, Json::array({cs::component("Button", {
            {"anchorMin", {0.5, 0.8}}, {"anchorMax", {0.5, 0.8}}, {"size", {220, 80}}, {"onClick", open}})}));
        Json box = cs::object("Box", {0, 0, 0}, Json::array({cs::component("Panel", {
            {"anchorMin", {0.3, 0.1}}, {"anchorMax", {0.7, 0.9}}, {"size", {0, 0}}})}), Json::array({settingsButton}));
        // Starts inactive, so its Settings button can be pressed only after pauseGame has shown
        // it; openFromPause relies on that order.
        Json pauseWindow = cs::inactive(cs::object("PauseWindow", {0, 0, 0}, Json::array({cs::component("Panel", {
            {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"size", {0, 0}}})}), Json::array({box})));
        // The name given here, not the template's own, makes the last part of kWindow.
        Json instance = {{"template", "settings_window"}, {"name", "SettingsWindow"}, {"position", {0, 0, 0}}};
        Json objects = Json::array({cs::object("Canvas", {0, 0, 0}, Json::array({cs::component("pauseGame", {
            {"pauseWindow", "/Canvas/PauseWindow"}, {"ButtonClick", kClick}})}), Json::array({pauseWindow, instance}))});
        // Extra objects join at the root beside Canvas, so one named Menu is found at /Menu.
        for (const Json& o : extra) objects.push_back(o);
        start(3, objects);
    }
    // Looks the component up on each call and dereferences it unchecked, so startLevel must have
    // run.
    SettingsWindow& window() { return *at(kWindow).getComponent<SettingsWindow>(); }
    // A press and release on the centre of the object's widget, one frame each.
    void press(const std::string& path) {
        // The screen rectangle comes from the laid-out widget, so a press follows the template if
        // a control moves: a widget at x 100 with a width of 220 is pressed at x 210. Down and up
        // get a frame each because the GUI has to see both changes.
        eng::Rect r = at(path).getComponent<eng::Widget>()->screenRect();
        eng::Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
        world.input().setPointer(centre, true);
        frames(1);
        world.input().setPointer(centre, false);
        frames(1);
    }
    // The path of an object in the window's box.
    static std::string inBox(const std::string& relative, const char* child = "") {
        // For example, inBox("Controls/Bind_Jump", "/Caption") gives
        // /Canvas/SettingsWindow/Box/Controls/Bind_Jump/Caption. The child brings its own slash,
        // so leaving it out names the control itself.
        return fmt::format("{}/Box/{}{}", kWindow, relative, child);
    }
    void pressIn(const std::string& relative) { press(inBox(relative)); }
    // Buttons carry their text in a child named Caption, sliders in one named Label; asking for
    // the wrong one finds no such object.
    std::string caption(const std::string& relative) { return at(inBox(relative, "/Caption")).getComponent<eng::Text>()->text; }
    std::string label(const std::string& relative) { return at(inBox(relative, "/Label")).getComponent<eng::Text>()->text; }
    eng::Slider& slider(const std::string& relative) { return *at(inBox(relative)).getComponent<eng::Slider>(); }
    // Takes the player's route: pause, then the Settings button. Time scale 0 is checked before
    // the press, so the tests that start this way prove that the window works while game time
    // stands still. A failed ASSERT leaves this helper only, not the test that called it.
    void openFromPause() {
        call(*at("/Canvas").getComponent<pauseGame>(), "pause");
        frames(1);
        ASSERT_EQ(world.time().timeScale, 0);
        press("/Canvas/PauseWindow/Box/Settings");
        ASSERT_TRUE(shown(kWindow));
    }
    // One frame down, one frame up. The frame after the release matters as well: a key that ended
    // a wait is handed back only once it is up.
    void holdKey(eng::Key k) {
        world.input().setKey(k, true);
        frames(1);
        world.input().setKey(k, false);
        frames(1);
    }
    // Reads the axis while the key is still down, after one frame has taken it in, then releases
    // it so that the next reading starts from rest.
    float axisWith(eng::Key k, const char* axis) {
        world.input().setKey(k, true);
        frames(1);
        float v = world.input().getAxis(axis);
        world.input().setKey(k, false);
        frames(1);
        return v;
    }
};

TEST_F(SettingsWindowTest, OpensFromThePauseWindowAtTimeScaleZeroTogglesSoundAndCloses) {
    startLevel();
    EXPECT_FALSE(shown(kWindow));
    openFromPause();
    EXPECT_EQ(window().page(), "Sound");
    EXPECT_EQ(caption("Sound/Effects"), "Sound effects: On") << "a store without SoundOn reads as on";
    pressIn("Sound/Effects");
    EXPECT_EQ(world.prefs().getString("SoundOn"), "False");
    EXPECT_EQ(caption("Sound/Effects"), "Sound effects: Off");
    pressIn("Sound/Effects");
    EXPECT_EQ(world.prefs().getString("SoundOn"), "True");

    // Set by hand because the flag is static and may hold whatever an earlier test left; the press
    // below must turn it from true to false.
    LiveMenu::musicBool = true;
    pressIn("Sound/Music");
    // The stored number runs opposite to the flag: 1 means music off and 0 means on.
    EXPECT_EQ(world.prefs().getInt("val", -1), 1);
    EXPECT_FALSE(LiveMenu::musicBool);
    EXPECT_EQ(caption("Sound/Music"), "Music: Off");
    EXPECT_EQ(world.audio().listenerVolume(), 0) << "the pause window keeps the game quiet";

    pressIn("Close");
    EXPECT_FALSE(shown(kWindow));
    EXPECT_TRUE(shown("/Canvas/PauseWindow")) << "back on the pause window";
    EXPECT_EQ(world.time().timeScale, 0);
    // While paused the volume is 0 whatever the music setting is, so only resuming can show that
    // the switch took effect.
    call(*at("/Canvas").getComponent<pauseGame>(), "resume");
    EXPECT_EQ(world.audio().listenerVolume(), 0) << "resuming applies the music setting: off";
}

TEST_F(SettingsWindowTest, MusicActsAtOnceOutsideAWindowLikeTheMenusMusicButton) {
    startLevel();
    LiveMenu::musicBool = true;
    // Nothing is paused here, so the volume starts at 1 and each press can be heard at once: 1,
    // then 0, then 1 again.
    world.audio().setListenerVolume(1);
    call(window(), "Open");
    frames(1);
    pressIn("Sound/Music");
    EXPECT_EQ(world.audio().listenerVolume(), 0);
    EXPECT_EQ(world.prefs().getInt("val", -1), 1);
    pressIn("Sound/Music");
    EXPECT_EQ(world.audio().listenerVolume(), 1);
    EXPECT_TRUE(LiveMenu::musicBool);
    EXPECT_EQ(world.prefs().getInt("val", -1), 0);
}

TEST_F(SettingsWindowTest, RebindingMovesTheAxisToTheNewKeyAndRestoreDefaultsBringsTheOldOnesBack) {
    startLevel();
    openFromPause();
    pressIn("Tabs/Controls");
    EXPECT_EQ(caption("Controls/Bind_Horizontal+"), "Right / D");
    pressIn("Controls/Bind_Horizontal+");
    EXPECT_EQ(window().waitingFor(), "Horizontal+");
    EXPECT_EQ(caption("Controls/Bind_Horizontal+"), "Press a key...");
    // The key that goes down ends the wait and becomes the binding.
    holdKey(eng::Key::L);
    EXPECT_EQ(window().waitingFor(), "");
    EXPECT_EQ(world.prefs().getString("bind.Horizontal+"), "L");
    EXPECT_EQ(caption("Controls/Bind_Horizontal+"), "L");
    EXPECT_EQ(axisWith(eng::Key::L, "Horizontal"), 1) << "applied at once";
    EXPECT_EQ(axisWith(eng::Key::Right, "Horizontal"), 0);
    // The new key replaces the whole list and is not added to it, so both former keys, Right and
    // D, must have stopped steering.
    EXPECT_EQ(axisWith(eng::Key::D, "Horizontal"), 0);

    pressIn("Controls/Bind_Jump");
    holdKey(eng::Key::Escape);  // stops the wait
    EXPECT_EQ(window().waitingFor(), "");
    // Jump itself was never rebound here, yet its default key is expected in the store by now.
    EXPECT_EQ(world.prefs().getString("bind.Jump"), "Space") << "unchanged";

    // Restoring writes the defaults out under their keys. The store separates keys with a comma,
    // the caption with a slash.
    pressIn("Controls/Restore");
    EXPECT_EQ(world.prefs().getString("bind.Horizontal+"), "Right,D");
    EXPECT_EQ(caption("Controls/Bind_Horizontal+"), "Right / D");
    EXPECT_EQ(axisWith(eng::Key::Right, "Horizontal"), 1);
    EXPECT_EQ(axisWith(eng::Key::L, "Horizontal"), 0);
}

// The press that ends a wait for a key is the window's alone: Escape, which cancels, does not
// also open a leave-the-level question, and a newly bound key does not drive on that press.
// Once the wait ends, or the window closes while waiting, keys reach everything again.
TEST_F(SettingsWindowTest, TheKeyPressedForABindingReachesNoOtherComponent) {
    // A question that opens on Escape, as rescue's menu in a level has.
    Json fields = {{"Mainpanel", "/Menu/Main"}, {"loading", "/Menu/Loading"}, {"Quite", "/Menu/Quit"}};
    // Quit starts inactive, so seeing it shown later means that the menu received an Escape.
    startLevel(Json::array({cs::object("Menu", {0, 0, 0}, Json::array({cs::component("Mainmainu", fields)}),
                                       Json::array({cs::object("Loading"), cs::inactive(cs::object("Main")),
                                                    cs::inactive(cs::object("Quit"))}))}));
    openFromPause();
    pressIn("Tabs/Controls");

    pressIn("Controls/Bind_Jump");
    // The key is set directly instead of through holdKey, because the checks below have to look
    // while it is still down.
    world.input().setKey(eng::Key::Escape, true);
    frames(1);
    EXPECT_FALSE(world.input().getKeyDown(eng::Key::Escape));
    frames(2);
    EXPECT_FALSE(world.input().getKey(eng::Key::Escape)) << "held, it stays the window's";
    world.input().setKey(eng::Key::Escape, false);
    frames(1);
    EXPECT_EQ(window().waitingFor(), "");
    // Read through Settings, which fills in the default, because a cancelled wait need not have
    // stored anything.
    EXPECT_EQ(eng::Controls::format(Settings::controls(world.prefs()).keys("Jump")), "Space");
    EXPECT_FALSE(shown("/Menu/Quit")) << "the Escape that cancelled the wait reached the menu";

    pressIn("Controls/Bind_Horizontal+");
    world.input().setKey(eng::Key::L, true);
    // Within this one frame the binding is stored and the key is held, yet the axis must stay at
    // 0: L already belongs to Horizontal+ but is kept from the rest of the game until it is
    // released.
    frames(1);
    EXPECT_EQ(world.prefs().getString("bind.Horizontal+"), "L");
    EXPECT_EQ(world.input().getAxis("Horizontal"), 0) << "the binding press drove";
    world.input().setKey(eng::Key::L, false);
    frames(1);
    EXPECT_EQ(axisWith(eng::Key::L, "Horizontal"), 1) << "the next press is everyone's";

    // Closing must end the wait. This also shows that the menu does answer Escape, without which
    // the earlier check that Quit stayed hidden would prove nothing.
    pressIn("Controls/Bind_Jump");
    pressIn("Close");
    holdKey(eng::Key::Escape);
    EXPECT_TRUE(shown("/Menu/Quit")) << "a window closed while waiting kept the next key";
}

// A binding's pad button: its button waits for the next pad button that goes down, which the
// binding takes (the binding that had it takes the old one); keys other than Escape do nothing
// meanwhile, Escape and the pad's Start stop the wait, and the pad's press moves nothing in
// the window. Restore defaults brings the pad's Back and South back.
TEST_F(SettingsWindowTest, APadButtonIsReboundWithTheNextPadButtonPressed) {
    startLevel();
    openFromPause();
    pressIn("Tabs/Controls");
    EXPECT_EQ(caption("Controls/Pad_Reset"), "Pad Back");
    EXPECT_EQ(caption("Controls/Pad_Jump"), "Pad South");
    // One state is kept for the whole test, since setPad takes the complete pad and not a single
    // button; connected stays true throughout.
    eng::PadState pad;
    pad.connected = true;
    // Takes a pointer to a member of PadState, so the same steps serve any button: down for a
    // frame, then up for a frame.
    auto tap = [&](bool eng::PadState::*b) {
        pad.*b = true;
        world.input().setPad(pad);
        frames(1);
        pad.*b = false;
        world.input().setPad(pad);
        frames(1);
    };
    // The pad first shows up with nothing pressed, so that the first tap is a change from up to
    // down.
    world.input().setPad(pad);
    frames(1);

    pressIn("Controls/Pad_Reset");
    EXPECT_TRUE(window().waitingForPad());
    EXPECT_EQ(caption("Controls/Pad_Reset"), "Press pad...");
    EXPECT_EQ(caption("Controls/Bind_Reset"), "R") << "the key is not waited for";
    holdKey(eng::Key::T);
    EXPECT_TRUE(window().waitingForPad()) << "a key is no pad button";
    EXPECT_EQ(world.prefs().getString("bind.Reset"), "") << "nor does it bind the key";
    tap(&eng::PadState::west);
    EXPECT_FALSE(window().waitingForPad());
    EXPECT_EQ(world.prefs().getString("padbind.Reset"), "west");
    EXPECT_EQ(world.input().controls().padButton("Reset"), "west") << "applied at once";
    EXPECT_EQ(caption("Controls/Pad_Reset"), "Pad West");

    pressIn("Controls/Pad_Reset");
    // Before this tap Reset has west and Jump has south. Reset takes south and Jump gets west in
    // return, so no two bindings share a button.
    tap(&eng::PadState::south);  // Jump's: the two swap
    EXPECT_EQ(world.prefs().getString("padbind.Reset"), "south");
    EXPECT_EQ(world.prefs().getString("padbind.Jump"), "west");
    EXPECT_EQ(caption("Controls/Pad_Jump"), "Pad West");
    // Again without the pointer (which hides the GUI's focus mark): South binds Jump back.
    window().RebindPad("Jump");
    tap(&eng::PadState::south);
    EXPECT_EQ(world.prefs().getString("padbind.Jump"), "south");
    EXPECT_EQ(world.prefs().getString("padbind.Reset"), "west");
    // The page, the driving mode and the open window are what a stray South press could have
    // changed.
    EXPECT_EQ(window().page(), "Controls") << "the pad's South pressed a control of the window";
    EXPECT_EQ(caption("Controls/Mode"), "Driving: Keyboard");
    EXPECT_TRUE(shown(kWindow));
    // Swaps once more, leaving Jump on west and Reset on south; the checks after the two cancelled
    // waits expect that west.
    pressIn("Controls/Pad_Jump");
    tap(&eng::PadState::west);

    pressIn("Controls/Pad_Jump");
    tap(&eng::PadState::start);
    EXPECT_FALSE(window().waitingForPad()) << "Start stops the wait";
    pressIn("Controls/Pad_Jump");
    holdKey(eng::Key::Escape);
    EXPECT_FALSE(window().waitingForPad()) << "Escape stops the wait";
    EXPECT_TRUE(shown(kWindow)) << "and closes nothing";
    EXPECT_EQ(world.prefs().getString("padbind.Jump"), "west") << "neither binds";
    EXPECT_EQ(caption("Controls/Pad_Jump"), "Pad West");

    pressIn("Controls/Pad_Jump");
    // No other binding holds this button, so nothing is swapped and Reset stays on south.
    tap(&eng::PadState::dpadUp);
    EXPECT_EQ(caption("Controls/Pad_Jump"), "Pad Up");
    // Both bindings are away from their defaults at this point, Reset on south and Jump on dpadUp,
    // so restoring has to change each of them.
    pressIn("Controls/Restore");
    EXPECT_EQ(world.prefs().getString("padbind.Reset"), "back");
    EXPECT_EQ(world.prefs().getString("padbind.Jump"), "south");
    EXPECT_EQ(world.input().controls().padButton("Jump"), "south");
    EXPECT_EQ(caption("Controls/Pad_Reset"), "Pad Back");
}

TEST_F(SettingsWindowTest, SlidersAndTouchModeAreStoredAndAppliedAtOnce) {
    startLevel();
    openFromPause();
    pressIn("Tabs/Controls");
    // Values are set on the sliders directly, without dragging; the frame that follows comes
    // before any check of the store or the live controls.
    slider("Controls/Deadzone").setValue(0.4f);
    slider("Controls/Tilt").setValue(2.0f);
    frames(1);
    EXPECT_FLOAT_EQ(world.prefs().getFloat("padDeadzone"), 0.4f);
    EXPECT_FLOAT_EQ(world.prefs().getFloat("tiltSensitivity"), 2.0f);
    EXPECT_FLOAT_EQ(world.input().controls().padDeadzone, 0.4f);
    EXPECT_FLOAT_EQ(world.input().controls().tiltSensitivity, 2.0f);
    EXPECT_EQ(label("Controls/Tilt"), "Tilt sensitivity: 2.00x");

    EXPECT_EQ(caption("Controls/Mode"), "Driving: Keyboard");
    pressIn("Controls/Mode");
    EXPECT_EQ(world.prefs().getString("controlMode"), "touch");
    EXPECT_EQ(caption("Controls/Mode"), "Driving: Touch and tilt");
    // Right steered in keyboard mode; in touch mode the same key must leave the axis at 0.
    EXPECT_EQ(axisWith(eng::Key::Right, "Horizontal"), 0) << "the keyboard drives no more";
    EXPECT_TRUE(VehicleControls::touch) << "cars take the touch-and-tilt wheel scripts";

    pressIn("Tabs/Display");
    // The slider counts in percent while the store keeps a fraction: 75 is stored as 0.75 and
    // shown as 75%.
    slider("Display/Scale").setValue(75);
    frames(1);
    EXPECT_FLOAT_EQ(world.prefs().getFloat("renderScale"), 0.75f);
    EXPECT_EQ(label("Display/Scale"), "Rendering resolution: 75%");
    pressIn("Display/Fullscreen");
    EXPECT_EQ(world.prefs().getInt("fullscreen"), 1);
    EXPECT_EQ(caption("Display/Fullscreen"), "Full screen: On");
    // Written to the store behind the window's back, so the caption can be right a frame later
    // only if the window reads the setting again while open.
    world.prefs().setInt("fullscreen", 0);  // F11 in the desktop stores its choice
    frames(1);
    EXPECT_EQ(caption("Display/Fullscreen"), "Full screen: Off") << "the window shows what F11 stored";
    pressIn("Display/Quality_medium");
    EXPECT_EQ(world.prefs().getString("renderQuality"), "medium");
    EXPECT_EQ(caption("Display/TestAds"), "Show test ads: Off") << "off until the player asks for them";
    pressIn("Display/TestAds");
    EXPECT_EQ(world.prefs().getInt("showAds"), 1);
    EXPECT_EQ(caption("Display/TestAds"), "Show test ads: On");
    pressIn("Display/TestAds");
    EXPECT_EQ(world.prefs().getInt("showAds"), 0);
    EXPECT_EQ(caption("Display/TestAds"), "Show test ads: Off");
    EXPECT_EQ(caption("Display/LiveReload"), "Live reload: Off") << "off until the designer turns it on";
    pressIn("Display/LiveReload");
    EXPECT_EQ(world.prefs().getInt("liveReload"), 1);
    EXPECT_EQ(caption("Display/LiveReload"), "Live reload: On");
    pressIn("Display/LiveReload");
    EXPECT_EQ(world.prefs().getInt("liveReload"), 0);
}

TEST_F(SettingsWindowTest, BadStoredValuesShowAsTheirDefaultsWithOneWarningEach) {
    // Three kinds of bad value: text where a number belongs, a number other than the switch's 0
    // and 1, and a key list with one unknown name. They are stored before the scene starts, so the
    // first reading already meets them.
    world.prefs().setString("renderScale", "big");
    world.prefs().setInt("val", 7);
    world.prefs().setString("bind.Horizontal+", "Right,Nope");
    startLevel();
    call(window(), "Open");
    frames(1);
    EXPECT_EQ(caption("Sound/Music"), "Music: On");
    window().ShowPage("Display");
    EXPECT_EQ(label("Display/Scale"), "Rendering resolution: 100%");
    window().ShowPage("Controls");
    // One unknown name rejects the whole list: Right is not kept alone, and D, which the stored
    // text lacks, works again.
    EXPECT_EQ(caption("Controls/Bind_Horizontal+"), "Right / D");
    EXPECT_EQ(axisWith(eng::Key::D, "Horizontal"), 1);
    for (const char* key : {"renderScale", "val", "bind.Horizontal+"}) {
        // The settings are read in several places, by the pages and by the controls, and still
        // each key may be reported only once. The search includes the quotation marks, so a short
        // key such as val does not match inside another word.
        int n = 0;
        for (auto& l : log.lines())
            n += l.level == eng::LogLevel::Warning && l.text.find(std::string("\"") + key + "\"") != std::string::npos;
        EXPECT_EQ(n, 1) << key;
    }
}

}  // namespace

// The HUD page: each switch flips its setting in the store at once, and its caption follows;
// a second press brings the first value back.
TEST_F(SettingsWindowTest, HudSwitchesStoreTheMinimapMarkerAndSpeedUnitAtOnce) {
    // One row per switch: first is the default value, second the value after one press, each with
    // the caption that goes with it.
    struct Switch {
        const char* path;
        const char* key;
        eng::PrefValue first, second;
        const char* firstCaption;
        const char* secondCaption;
    };
    // The defaults are not all 1: the map starts by turning with the car, so minimapNorthUp goes
    // from 0 to 1 where its neighbours go from 1 to 0.
    const Switch switches[] = {
        {"HUD/Minimap", "minimap", 1, 0, "Minimap: On", "Minimap: Off"},
        {"HUD/MapTurn", "minimapNorthUp", 0, 1, "Map: Turns with the car", "Map: North up"},
        {"HUD/Marker", "targetMarker", 1, 0, "Target marker: On", "Target marker: Off"},
        {"HUD/Units", "speedUnit", std::string("kmh"), std::string("mph"), "Speed: km/h", "Speed: mph"},
    };
    startLevel();
    openFromPause();
    pressIn("Tabs/HUD");
    ASSERT_EQ(window().page(), "HUD");
    EXPECT_TRUE(shown(inBox("HUD")));
    EXPECT_FALSE(shown(inBox("Display")));
    // Reads through Settings, so a key that is not stored yet gives its default; the first check
    // of each row depends on that. The speed unit is the one text value here and needs the string
    // getter.
    auto stored = [&](const char* key) -> eng::PrefValue {
        if (std::string(key) == "speedUnit") return Settings::getString(world.prefs(), key);
        return Settings::getInt(world.prefs(), key);
    };
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.path);
        EXPECT_EQ(caption(s.path), s.firstCaption) << "the default, with nothing stored";
        EXPECT_EQ(stored(s.key), s.first);
        pressIn(s.path);
        EXPECT_EQ(stored(s.key), s.second);
        // Reading through Settings cannot by itself tell a stored value from a default, so the
        // store is asked directly.
        EXPECT_TRUE(world.prefs().has(s.key)) << "written to the store";
        EXPECT_EQ(caption(s.path), s.secondCaption);
        // The second press has to bring back the first value and caption, which shows that the
        // switch flips between the two instead of only setting one.
        pressIn(s.path);
        EXPECT_EQ(stored(s.key), s.first);
        EXPECT_EQ(caption(s.path), s.firstCaption);
    }
}
