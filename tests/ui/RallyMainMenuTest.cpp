// MainMenu, the rally game's panel menu: the 5 s loading panel in scaled time, its handlers as
// one table (panels shown and hidden, volume, time, loads, the click on its own audio source,
// links and quitting) and the back key, which opens the quit panel while it is held.
#include <optional>
#include <string>
#include <vector>

#include "ui/MainMenu.h"
#include "UiScenes.h"

namespace {

using namespace test::ui;

// The panels the menu switches, in the order of the cases' flags.
const std::vector<std::string> kPanels{"/Canvas/Levels", "/Canvas/Main", "/Canvas/Exit", "/Canvas/Main/SoundOff",
                                       "/Canvas/Main/SoundOn"};

class RallyMenu : public UiTest {
protected:
    // Builds the menu scene and starts it as scene 0. `dt` is the frame length passed to start():
    // the loading test keeps 0.1 so that 5 s take about 50 frames, while the back key test asks
    // for 0.02.
    void open(double dt = 0.1) {
        Json fields = {{"levelSelectionPanel", "/Canvas/Levels"},
                       {"MainPanel", "/Canvas/Main"},
                       {"Loading", "/Canvas/Loading"},
                       {"Exit", "/Canvas/Exit"},
                       {"Soundf", "/Canvas/Main/SoundOff"},
                       {"Soundn", "/Canvas/Main/SoundOn"},
                       {"moreGamesUrl", "convoy://games"}};
        // The source sits on the menu's own object and does not play on awake, so a play counted
        // later comes from a handler.
        Json source = cs::component("AudioSource", {{"clip", kClick}, {"playOnAwake", false}});
        // Main starts hidden, because the loading panel is what must reveal it. Its sound buttons
        // start as a pair with one shown, the state in which sound is on.
        Json main =
            cs::inactive(cs::object("Main", {0, 0, 0}, Json::array(),
                                    Json::array({cs::inactive(cs::object("SoundOff")), cs::object("SoundOn")})));
        Json menu = cs::object("Menu", {0, 0, 0}, Json::array({source, cs::component("MainMenu", fields)}));
        Json canvas = cs::object("Canvas", {0, 0, 0}, Json::array(),
                                 Json::array({cs::object("Loading"), main, cs::inactive(cs::object("Levels")),
                                              cs::inactive(cs::object("Exit"))}));
        start(0, Json::array({menu, canvas}), dt);
        // The hook is set after start(), so `opened` holds the links requested from here on, in
        // order.
        world.onOpenUrl = [this](const std::string& u) { opened.push_back(u); };
    }
    MainMenu& menu() { return *at("/Menu").getComponent<MainMenu>(); }
    std::vector<std::string> opened;
};

TEST_F(RallyMenu, TheLoadingPanelGivesWayToTheMainPanelAfter5ScaledSeconds) {
    open();
    // The deadline is counted from the clock as it stands after start(), so time already spent
    // there does not shift the 4.9 and 5.0 marks.
    double t0 = world.time().time;
    runUntil(t0 + 4.9, 0.1);
    EXPECT_TRUE(shown("/Canvas/Loading"));
    EXPECT_FALSE(shown("/Canvas/Main"));
    // The 20 frozen frames add 2 s of unscaled time to the 4.9 s already run. A timer on unscaled
    // time would reach 6.9 s and fail the next check.
    world.setTimeScale(0);  // the menu sets no time of its own: frozen time holds the panel
    frames(20, 0.1);
    EXPECT_TRUE(shown("/Canvas/Loading"));
    world.setTimeScale(1);
    runUntil(t0 + 5.0, 0.1);
    EXPECT_FALSE(shown("/Canvas/Loading"));
    EXPECT_TRUE(shown("/Canvas/Main"));
    EXPECT_FALSE(shown("/Canvas/Levels"));
}

struct MenuCase {
    const char* handler;
    // Each flag is the object's own active state, not its visibility through its parents: the Play
    // row expects SoundOn true while Main, its parent, is false.
    std::vector<bool> before;  // kPanels before the press
    std::vector<bool> after;
    float volume;     // kBefore: unchanged
    float timeScale;  // kBefore: unchanged
    // Optional because 0 is a real scene index: the menu row loads scene 0, and an empty value
    // means that no load is expected.
    std::optional<int> load;
    int clicks;
    bool opensLink = false;
    bool quits = false;
};

class RallyMenuHandlers : public RallyMenu, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(RallyMenuHandlers, Handler) {
    const MenuCase& c = GetParam();
    open();
    for (std::size_t i = 0; i < kPanels.size(); ++i) at(kPanels[i]).setActive(c.before[i]);
    // Both sentinels are set after open(), so nothing the scene start does can overwrite them. A
    // handler that leaves the value alone reads back kBefore, and one that writes 0 or 1 is told
    // apart from it.
    world.setTimeScale(kBefore);
    world.audio().setListenerVolume(kBefore);
    // Clicks are compared as a difference, so plays from before the handler do not count.
    int clicksBefore = sourcePlays();
    call(menu(), c.handler);
    for (std::size_t i = 0; i < kPanels.size(); ++i)
        EXPECT_EQ(shown(kPanels[i]), c.after[i]) << c.handler << " " << kPanels[i];
    EXPECT_FLOAT_EQ(world.audio().listenerVolume(), c.volume) << c.handler;
    EXPECT_FLOAT_EQ(world.time().timeScale, c.timeScale) << c.handler;
    EXPECT_EQ(sourcePlays() - clicksBefore, c.clicks) << c.handler;
    EXPECT_EQ(opened, c.opensLink ? std::vector<std::string>{"convoy://games"} : std::vector<std::string>{})
        << c.handler;
    EXPECT_EQ(world.quitRequested(), c.quits) << c.handler;
    // A load is checked one frame after the request. The checks above need no frame and come
    // first, so they see the handler's direct effects and not those of a following update.
    frames(1, 0.02);
    EXPECT_EQ(loads, c.load ? std::vector<int>{*c.load} : std::vector<int>{}) << c.handler;
}

// Panels: level selection, main, quit, sound-off button, sound-on button.
INSTANTIATE_TEST_SUITE_P(
    Table, RallyMenuHandlers,
    ::testing::Values(
        MenuCase{"Play", {false, true, false, false, true}, {true, false, false, false, true}, kBefore, kBefore, {}, 1},
        MenuCase{"back", {true, false, false, false, true}, {false, true, false, false, true}, kBefore, kBefore, {}, 1},
        MenuCase{"menu", {false, true, false, false, true}, {false, true, false, false, true}, kBefore, 1, 0, 1},
        MenuCase{"More",
                 {false, true, false, false, true},
                 {false, true, false, false, true},
                 kBefore,
                 kBefore,
                 {},
                 0,
                 true},
        MenuCase{"Yes",
                 {false, true, true, false, true},
                 {false, true, true, false, true},
                 kBefore,
                 kBefore,
                 {},
                 1,
                 false,
                 true},
        MenuCase{"No", {false, true, true, false, true}, {false, true, false, false, true}, kBefore, kBefore, {}, 1},
        MenuCase{"SoundOn", {false, true, false, false, true}, {false, true, false, true, false}, 0, kBefore, {}, 1},
        MenuCase{"SoundOff", {false, true, false, true, false}, {false, true, false, false, true}, 1, kBefore, {}, 1}),
    [](const auto& info) { return std::string(info.param.handler); });

TEST_F(RallyMenu, HoldingTheBackKeyOpensTheQuitPanelUntilNo) {
    // The whole test runs 12 frames of 0.02 s, which is 0.24 s, so the 5 s loading wait cannot end
    // in the middle of it and switch panels.
    open(0.02);
    world.input().setKey(eng::Key::Escape, true);
    frames(1, 0.02);
    EXPECT_TRUE(shown("/Canvas/Exit"));
    // Still held: No closes it, and the next frame opens it again.
    menu().No();
    // Checked before another frame runs: the key is still down, and the next update would show the
    // panel again.
    EXPECT_FALSE(shown("/Canvas/Exit"));
    frames(1, 0.02);
    EXPECT_TRUE(shown("/Canvas/Exit")) << "the key is tested while held, not only on the press";
    world.input().setKey(eng::Key::Escape, false);
    frames(5, 0.02);
    EXPECT_TRUE(shown("/Canvas/Exit")) << "releasing the key leaves it open";
    // With the key up, the five frames after this No prove that nothing reopens the panel.
    menu().No();
    frames(5, 0.02);
    EXPECT_FALSE(shown("/Canvas/Exit"));
    EXPECT_FALSE(world.quitRequested());
}

}  // namespace
