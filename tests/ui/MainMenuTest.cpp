// Main_menu: the 3 s loading panel and normal time at start, Play opening the level panel over
// the main panel, the single sound button's pictures and volume, the back key's quit
// confirmation with Yes and No, and the store links.
#include "platform/gui/Image.h"
#include "ui/Main_menu.h"
#include "UiScenes.h"

namespace {

using namespace test::ui;

// Builds a small canvas around one Main_menu and lets each test call the button handlers directly,
// then read back panel visibility, volume, recorded clicks and opened links.
class MainMenuTest : public UiTest {
protected:
    void open() {
        // No rate link is set here, and the last test depends on that to check that Rate_us opens
        // nothing.
        Json fields = {{"loading_panel", "/Canvas/Loading"},
                       {"quit", "/Canvas/Quit"},
                       {"Level_selection", "/Canvas/Levels"},
                       {"btn_click", kClick},
                       {"sound_img", {"textures/button.png", "textures/lock.png"}},
                       {"sound_btn", "/Canvas/Main/Sound"},
                       {"moreGamesUrl", "store://more"}};
        Json main = cs::object("Main", {0, 0, 0}, Json::array(),
                               Json::array({cs::object("Sound", {0, 0, 0},
                                                       Json::array({cs::component("Image", {{"picture", "textures/button.png"}})}))}));
        // Loading, Levels and Quit start inactive, so a test that finds one shown knows the menu
        // activated it. Main starts active.
        start(0, Json::array({cs::object("Canvas", {0, 0, 0}, Json::array({cs::component("Main_menu", fields)}),
                                         Json::array({cs::inactive(cs::object("Loading")), main,
                                                      cs::inactive(cs::object("Levels")), cs::inactive(cs::object("Quit"))}))}),
              0.1);
        // Links are collected in opened instead of leaving the test, in the order the menu asks
        // for them.
        world.onOpenUrl = [this](const std::string& u) { opened.push_back(u); };
    }
    Main_menu& menu() { return *at("/Canvas").getComponent<Main_menu>(); }
    const eng::Texture* soundPicture() { return at("/Canvas/Main/Sound").getComponent<eng::Image>()->picture; }
    std::vector<std::string> opened;
};

TEST_F(MainMenuTest, StartSetsNormalTimeAndShowsTheLoadingPanelFor3Seconds) {
    // Set before open(), since the menu restores the scale as it starts; from a scale of 1 the
    // check below would prove nothing.
    world.setTimeScale(0);  // a level window left the game frozen
    open();
    EXPECT_FLOAT_EQ(world.time().timeScale, 1);
    EXPECT_TRUE(shown("/Canvas/Loading")) << "the routine shows the panel itself";
    double t0 = world.time().time;
    // One 0.1 s step before the end the panel must still be up, which pins the duration to 3 s
    // within a single step.
    runUntil(t0 + 2.9, 0.1);
    EXPECT_TRUE(shown("/Canvas/Loading"));
    runUntil(t0 + 3.0, 0.1);
    EXPECT_FALSE(shown("/Canvas/Loading"));
    EXPECT_TRUE(shown("/Canvas/Main"));
    EXPECT_FALSE(shown("/Canvas/Levels")) << "the routine opens no panel";
}

TEST_F(MainMenuTest, PlayOpensTheLevelPanelOverTheMainPanel) {
    open();
    menu().play();
    EXPECT_TRUE(shown("/Canvas/Levels"));
    EXPECT_TRUE(shown("/Canvas/Main"));
    EXPECT_EQ(oneShots(), 1);
    // A scene load request takes effect during a frame, so one has to run before an empty loads
    // means that Play requested none.
    frames(1);
    EXPECT_TRUE(loads.empty());
}

TEST_F(MainMenuTest, TheSoundButtonTogglesThePictureAndTheVolume) {
    open();
    struct Step {
        float volume;
        const char* picture;
    };
    // The third press repeats the first, showing that the toggle returns to muting after a full
    // cycle.
    for (Step s : {Step{0, "textures/lock.png"}, Step{1, "textures/button.png"}, Step{0, "textures/lock.png"}}) {
        menu().Sound();
        EXPECT_EQ(world.audio().listenerVolume(), s.volume);
        ASSERT_NE(soundPicture(), nullptr);
        EXPECT_EQ(soundPicture()->path, s.picture);
    }
    EXPECT_EQ(oneShots(), 3);
    // The click of the press that mutes already plays at the new volume.
    auto& events = world.audio().recording()->events();
    // Loudness is the volume in force when each click played. From volume 1, the first press
    // clicks at 1 and then mutes, the second clicks at 0 and then restores 1, and the third clicks
    // at 1 again.
    std::vector<float> loudness;
    for (auto& e : events)
        if (e.kind == "oneShot") loudness.push_back(e.loudness);
    EXPECT_EQ(loudness, (std::vector<float>{1, 0, 1})) << "click feedback comes before the toggle";
}

TEST_F(MainMenuTest, TheBackKeyOpensTheQuitConfirmationNoClosesItAndYesQuits) {
    open();
    world.input().setKey(eng::Key::Escape, true);
    frames(1);
    EXPECT_TRUE(shown("/Canvas/Quit"));
    // The key is released before No, because the menu reacts to a held key and would reopen the
    // panel on the next frame.
    world.input().setKey(eng::Key::Escape, false);
    frames(1);
    menu().no();
    EXPECT_FALSE(shown("/Canvas/Quit"));
    frames(3);
    EXPECT_FALSE(shown("/Canvas/Quit")) << "only a press opens it";
    EXPECT_FALSE(world.quitRequested());
    menu().yes();
    EXPECT_TRUE(world.quitRequested());
    // One click each for No and Yes; opening the panel with the back key adds none.
    EXPECT_EQ(oneShots(), 2);
}

// The menu polls the back key as held: a tap between two frames opens the panel as well.
TEST_F(MainMenuTest, ATappedBackKeyOpensTheQuitConfirmation) {
    open();
    world.input().setKey(eng::Key::Escape, true);
    world.input().setKey(eng::Key::Escape, false);
    frames(1);
    EXPECT_TRUE(shown("/Canvas/Quit"));
}

TEST_F(MainMenuTest, MoreOpensTheStorePageAndAnUnsetRateLinkOpensNothing) {
    open();
    menu().more();
    menu().Rate_us();
    EXPECT_EQ(opened, (std::vector<std::string>{"store://more"}));
    EXPECT_EQ(oneShots(), 2) << "both give click feedback";
}

}  // namespace
