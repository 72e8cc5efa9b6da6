// The menus and selection screens of the games whose ten levels share scene 1: GameMenu (the
// 5 s loading panel, the listener-pause sound buttons, Back after Soundon, the back key with
// its ad), Mainmainu (the 4 s loading panel and normal time, the sound button's pictures, its
// in-level handlers as a table, Next at 9 and 10), the Levels lock table from "LevelsCleared"
// with its "PlayerValue " line and its level buttons with the busy indicator, and the
// Levelselection locks from "count" with normal time at start.
#include <optional>

#include "platform/core/PrefStore.h"
#include "platform/gui/GuiSystem.h"
#include "platform/gui/Image.h"
#include "ui/GameMenu.h"
#include "ui/Levels.h"
#include "ui/Levelselection.h"
#include "ui/Mainmainu.h"
#include "UiScenes.h"

namespace {

using namespace test::ui;

// Silent at start, so that sourcePlays() counts the clicks of handlers and nothing from the
// scene's own start.
Json clickSource() { return cs::component("AudioSource", {{"clip", kClick}, {"playOnAwake", false}}); }

// [SECTION] GameMenu

class GameMenuTest : public UiTest {
protected:
    // The scene gets an ad manager because Back and the back key request ads. The menu sits on the
    // canvas itself, so hiding one of its panels does not switch the menu off.
    void open() {
        Json fields = {{"Loading", "/Canvas/Loading"},   {"MainMenu", "/Canvas/Main"},
                       {"LevelSelection", "/Canvas/Levels"}, {"SoundOn", "/Canvas/Main/On"},
                       {"SoundOff", "/Canvas/Main/Off"}, {"Quitpanel", "/Canvas/Quit"}};
        Json main = cs::inactive(cs::object("Main", {0, 0, 0}, Json::array(),
                                            Json::array({cs::object("On"), cs::inactive(cs::object("Off"))})));
        start(0, Json::array({adManager(),
                              cs::object("Canvas", {0, 0, 0}, Json::array({cs::component("GameMenu", fields)}),
                                         Json::array({cs::object("Loading"), main, cs::inactive(cs::object("Levels")),
                                                      cs::inactive(cs::object("Quit"))}))}),
              0.1);
    }
    GameMenu& menu() { return *at("/Canvas").getComponent<GameMenu>(); }
};

TEST_F(GameMenuTest, TheLoadingPanelGivesWayToTheMainPanelAfter5ScaledSeconds) {
    open();
    // Taken after open(), so both marks are measured from the same point as the menu's wait: at
    // 4.9 s the panel must still be up, and at 5.0 s it must be gone.
    double t0 = world.time().time;
    runUntil(t0 + 4.9, 0.1);
    EXPECT_TRUE(shown("/Canvas/Loading"));
    EXPECT_FALSE(shown("/Canvas/Main"));
    runUntil(t0 + 5.0, 0.1);
    EXPECT_FALSE(shown("/Canvas/Loading"));
    EXPECT_TRUE(shown("/Canvas/Main"));
}

TEST_F(GameMenuTest, TheSoundButtonsPauseAndUnpauseTheListenerAndSwap) {
    open();
    // The handler is named after the button that is pressed, not after the result: Soundon belongs
    // to the button shown while sound is on, and pressing it silences the game. Soundoff is the
    // reverse.
    menu().Soundon();
    EXPECT_TRUE(world.audio().listenerPaused());
    EXPECT_FALSE(shown("/Canvas/Main/On"));
    EXPECT_TRUE(shown("/Canvas/Main/Off"));
    menu().Soundoff();
    EXPECT_FALSE(world.audio().listenerPaused());
    EXPECT_TRUE(shown("/Canvas/Main/On"));
    EXPECT_FALSE(shown("/Canvas/Main/Off"));
    // Both kinds of play are added, so a click through a source or as a one-shot would be noticed.
    EXPECT_EQ(sourcePlays() + oneShots(), 0) << "GameMenu plays no click";
}

TEST_F(GameMenuTest, BackAfterSoundonMakesTheSoundAudibleWhileTheSoundOffButtonStaysShown) {
    open();
    menu().Play();
    EXPECT_TRUE(shown("/Canvas/Levels"));
    EXPECT_FALSE(shown("/Canvas/Main"));
    menu().Soundon();
    // The count is taken after Play and Soundon, so the difference of 1 belongs to Back alone.
    int ads = adRequests();
    // Back unpauses the listener but does not swap the sound buttons, so the Off button stays
    // shown while sound can be heard. The checks below hold that combination in place.
    menu().Back();
    EXPECT_FALSE(world.audio().listenerPaused());
    EXPECT_TRUE(shown("/Canvas/Main/Off"));
    EXPECT_FALSE(shown("/Canvas/Main/On"));
    EXPECT_FALSE(shown("/Canvas/Levels"));
    EXPECT_TRUE(shown("/Canvas/Main"));
    EXPECT_EQ(adRequests() - ads, 1);
}

TEST_F(GameMenuTest, TheBackKeyOpensTheQuitPanelWithAnAdAndNoClosesIt) {
    open();
    // The baseline leaves out requests made while the scene started.
    int ads = adRequests();
    world.input().setKey(eng::Key::Escape, true);
    frames(1);
    world.input().setKey(eng::Key::Escape, false);
    frames(3);
    EXPECT_TRUE(shown("/Canvas/Quit"));
    EXPECT_EQ(adRequests() - ads, 1) << "one ad per press, not per frame held";
    menu().No();
    EXPECT_FALSE(shown("/Canvas/Quit"));
    // Called with the quit panel already closed: the handler asks to quit whatever the panel's
    // state.
    menu().Yes();
    EXPECT_TRUE(world.quitRequested());
}

// [SECTION] Mainmainu

// The menu with its panels under /Canvas; in a level the same references stand for the
// opening banner, the HUD, the leave-the-level question and the pause window.
Json mainmainuScene() {
    // "soundImages" needs two different pictures, since the test tells muted from unmuted by
    // comparing textures. The first one is also the picture the button starts with.
    Json fields = {{"Mainpanel", "/Canvas/Main"},       {"level_selection", "/Canvas/Levels"},
                   {"loading", "/Canvas/Loading"},      {"Quite", "/Canvas/Quit"},
                   {"pauser", "/Canvas/Pause"},         {"sound_button", "/Canvas/Main/Sound"},
                   {"soundImages", {"textures/button.png", "textures/lock.png"}}};
    Json main = cs::inactive(cs::object(
        "Main", {0, 0, 0}, Json::array(),
        Json::array({cs::object("Sound", {0, 0, 0},
                                Json::array({cs::component("Image", {{"picture", "textures/button.png"}})}))})));
    // The click source is on the same object as the menu. The panels are its children, so they can
    // be switched without disabling the menu or its source.
    return Json::array({cs::object("Canvas", {0, 0, 0}, Json::array({cs::component("Mainmainu", fields), clickSource()}),
                                   Json::array({cs::object("Loading"), main, cs::inactive(cs::object("Levels")),
                                                cs::inactive(cs::object("Quit")), cs::inactive(cs::object("Pause"))}))});
}

class MainmainuTest : public UiTest {
protected:
    // The same scene serves as the main menu at index 0 and as a level at kLevelScene; the panels
    // are built alike in both.
    void open(int index = 0) { start(index, mainmainuScene(), 0.1); }
    Mainmainu& menu() { return *at("/Canvas").getComponent<Mainmainu>(); }
    // Returns the texture pointer, so the tests compare identity and not pixels.
    const eng::Texture* soundPicture() { return at("/Canvas/Main/Sound").getComponent<eng::Image>()->picture; }
};

TEST_F(MainmainuTest, StartSetsNormalTimeAndTheLoadingPanelGivesWayAfter4Seconds) {
    // Set before the scene starts, as if left over from a paused level. The menu must put it back
    // to 1 on start.
    world.setTimeScale(0);
    open();
    EXPECT_FLOAT_EQ(world.time().timeScale, 1);
    double t0 = world.time().time;
    runUntil(t0 + 3.9, 0.1);
    EXPECT_TRUE(shown("/Canvas/Loading"));
    runUntil(t0 + 4.0, 0.1);
    EXPECT_FALSE(shown("/Canvas/Loading"));
    EXPECT_TRUE(shown("/Canvas/Main"));
}

TEST_F(MainmainuTest, TheSoundButtonMutesAndUnmutesWithItsTwoPictures) {
    open();
    // Remembered from before the first press, so the second press can be checked to bring back the
    // very same texture.
    const eng::Texture* on = soundPicture();
    menu().Sound();
    EXPECT_FLOAT_EQ(world.audio().listenerVolume(), 0);
    // `volume` is true while the sound is muted, the opposite of what a volume flag suggests:
    // after one press the listener is at 0 and the flag is true.
    EXPECT_TRUE(menu().volume);
    EXPECT_NE(soundPicture(), on);
    menu().Sound();
    EXPECT_FLOAT_EQ(world.audio().listenerVolume(), 1);
    EXPECT_FALSE(menu().volume);
    EXPECT_EQ(soundPicture(), on);
    EXPECT_EQ(sourcePlays(), 0) << "the sound button does not click";
}

TEST_F(MainmainuTest, PlayAndBackSwitchPanelsAndTheBackKeyOpensQuite) {
    open();
    menu().play();
    EXPECT_TRUE(shown("/Canvas/Levels"));
    EXPECT_FALSE(shown("/Canvas/Main"));
    menu().Back();
    EXPECT_FALSE(shown("/Canvas/Levels"));
    EXPECT_TRUE(shown("/Canvas/Main"));
    // One click each for play and Back.
    EXPECT_EQ(sourcePlays(), 2);
    world.input().setKey(eng::Key::Escape, true);
    frames(1);
    EXPECT_TRUE(shown("/Canvas/Quit"));
    // Escape is still down at this point, so the check comes directly after QuitNO, with no frame
    // in between.
    menu().QuitNO();
    EXPECT_FALSE(shown("/Canvas/Quit"));
}

// The ten levels share this scene, so Restart and Next load the same index, and the static level
// number tells which level is meant.
constexpr int kLevelScene = 1;

class MainmainuInLevel : public HandlerTable {};

TEST_P(MainmainuInLevel, Handler) {
    start(kLevelScene, mainmainuScene(), 0.1);
    // levelno is static and survives from test to test, so it is set here. From 4, Next must give
    // 5 and the other handlers must leave 4.
    Levelselection::levelno = 4;
    press(*at("/Canvas").getComponent<Mainmainu>(), "/Canvas/Pause");
    EXPECT_EQ(Levelselection::levelno, std::string(GetParam().handler) == "Next" ? 5 : 4);
}

// Manu leaves the time scale to the menu scene, which sets it on start.
INSTANTIATE_TEST_SUITE_P(Table, MainmainuInLevel,
                         ::testing::Values(HandlerCase{"Pause", false, 0, 0, true, std::nullopt, 0},
                                           HandlerCase{"Resume", true, 1, 1, false, std::nullopt, 1},
                                           HandlerCase{"Restart", true, 1, 1, true, kLevelScene, 1},
                                           HandlerCase{"Manu", true, kBefore, 1, true, 0, 1},
                                           HandlerCase{"Next", true, kBefore, 1, true, kLevelScene, 1}),
                         [](const auto& info) { return caseName(info.param); });

struct NextCase {
    int before;
    // Empty when no load is expected, as at the last level.
    std::optional<int> load;
};

class MainmainuNext : public MainmainuTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(MainmainuNext, LoadsSceneOneOnlyUpToLevel10) {
    open(kLevelScene);
    // Set after the start, so the scene cannot change the number before Next reads it.
    Levelselection::levelno = GetParam().before;
    // The sentinel shows whether Next touched the volume at all. It goes to 1 along with a load
    // and stays at kBefore without one.
    world.audio().setListenerVolume(kBefore);
    menu().Next();
    // The number rises even when nothing loads: from 9 it becomes 10 and scene 1 loads, while from
    // 10 it becomes 11 with no load, no click and no volume change.
    EXPECT_EQ(Levelselection::levelno, GetParam().before + 1);
    EXPECT_EQ(sourcePlays(), GetParam().load ? 1 : 0);
    EXPECT_FLOAT_EQ(world.audio().listenerVolume(), GetParam().load ? 1 : kBefore);
    frames(1);
    EXPECT_EQ(loads, GetParam().load ? std::vector<int>{*GetParam().load} : std::vector<int>{});
}

INSTANTIATE_TEST_SUITE_P(Table, MainmainuNext, ::testing::Values(NextCase{9, 1}, NextCase{10, std::nullopt}),
                         [](const auto& info) { return "from" + std::to_string(info.param.before); });

// [SECTION] Levels and Levelselection

constexpr int kLocks = 9;

// A screen on the menu's level panel with `locks` lock images over levels 2 ...
Json screenScene(const std::string& screen, int locks) {
    // The two screens share the lock list but differ in one more reference: Levels needs its
    // loading panel and Levelselection the panel it is shown on.
    Json fields = {{"lockImages", Json::array()}};
    if (screen == "Levels") fields["LoadingPanel"] = "/Panel/Loading";
    else fields["level_selection"] = "/Panel";
    Json lockObjects = Json::array();
    // Level 1 has no lock, so index 0 belongs to level 2. With 9 locks the objects are Lock2 to
    // Lock10, and the list holds them in that order.
    for (int i = 0; i < locks; ++i) {
        lockObjects.push_back(cs::object("Lock" + std::to_string(i + 2)));
        fields["lockImages"].push_back("/Panel/Locks/Lock" + std::to_string(i + 2));
    }
    return Json::array({cs::object("Panel", {0, 0, 0}, Json::array({cs::component(screen, fields), clickSource()}),
                                   Json::array({cs::object("Locks", {0, 0, 0}, Json::array(), lockObjects),
                                                cs::inactive(cs::object("Loading"))}))});
}

struct LockCase {
    const char* screen;
    const char* key;
    std::optional<int> stored;
    int locks;
    // The screens count differently. A stored 3 in "LevelsCleared" opens up to level 3, while a
    // stored 3 in "count" opens up to level 4, one beyond the count. An absent value leaves level
    // 1 alone in both.
    int openUpTo;  // levels 2 ... openUpTo have their lock images hidden
};

class ScreenLocks : public UiTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(ScreenLocks, TheStoredProgressHidesLockImagesFromTheFirst) {
    const LockCase& c = GetParam();
    // Stored before start(), because the screens read their progress as they start. Without a
    // stored value the key stays absent, which is a case of its own.
    if (c.stored) world.prefs().setInt(c.key, *c.stored);
    // A frozen clock beforehand separates the two screens: Levelselection must set it to 1 and
    // Levels must leave it at 0.
    world.setTimeScale(0);
    start(0, screenScene(c.screen, c.locks));
    // Goes through each lock there is. With 9 locks and 11 stored, levels 2 to 10 are checked and
    // found open, so progress beyond the last lock has to be accepted.
    for (int level = 2; level <= c.locks + 1; ++level)
        EXPECT_EQ(shown("/Panel/Locks/Lock" + std::to_string(level)), level > c.openUpTo) << "level " << level;
    EXPECT_EQ(world.prefs().getInt(c.key, -1), c.stored.value_or(-1)) << "the screen stores nothing";
    if (std::string(c.screen) == "Levels") {
        // An absent key counts as 0 for the screen and in its log line, while the store itself
        // still has no entry, which the -1 default above shows.
        EXPECT_EQ(Levels::var, c.stored.value_or(0));
        EXPECT_TRUE(logged(eng::LogLevel::Info, "PlayerValue " + std::to_string(c.stored.value_or(0))));
        EXPECT_FLOAT_EQ(world.time().timeScale, 0) << "Levels leaves the time scale alone";
    } else {
        EXPECT_FLOAT_EQ(world.time().timeScale, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScreenLocks,
    ::testing::Values(LockCase{"Levels", "LevelsCleared", std::nullopt, kLocks, 1},
                      LockCase{"Levels", "LevelsCleared", 1, kLocks, 1}, LockCase{"Levels", "LevelsCleared", 3, kLocks, 3},
                      LockCase{"Levels", "LevelsCleared", 11, kLocks, 10},
                      LockCase{"Levelselection", "count", std::nullopt, kLocks, 1},
                      LockCase{"Levelselection", "count", 3, kLocks, 4},
                      // The rescue build's screen: one lock, over level 2, that a first rescue opens.
                      LockCase{"Levelselection", "count", 0, 1, 1}, LockCase{"Levelselection", "count", 1, 1, 2}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

struct ButtonCase {
    const char* screen;
    const char* op;
    int level;
};

class ScreenButtons : public UiTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ScreenButtons, ALevelButtonRecordsTheLevelClicksAndLoadsSceneOne) {
    const ButtonCase& c = GetParam();
    // Both progress values are set so that the end of the test can show them unchanged. The Level7
    // and Level10 rows run with 4 stored, so the handlers load their level without looking at the
    // progress.
    world.prefs().setInt("LevelsCleared", 4);
    world.prefs().setInt("count", 1);
    start(0, screenScene(c.screen, kLocks));
    // The busy state is static, so it is cleared before the press and again at the end, where the
    // Levels rows leave it on.
    eng::GuiSystem::setBusy(false);
    // The component is fetched by its name and the handler called by its name, so one body serves
    // both screens.
    call(*at("/Panel").getComponent(c.screen), c.op);
    bool levels = std::string(c.screen) == "Levels";
    // Each screen has its own static level number. The test reads the one that belongs to the
    // screen under test.
    EXPECT_EQ(levels ? Levels::levelno : Levelselection::levelno, c.level);
    EXPECT_EQ(sourcePlays(), 1);
    // Checked before the next frame, so the indicator must be on from the press itself and not
    // from the load that follows.
    EXPECT_EQ(eng::GuiSystem::busy(), levels) << "only Levels starts the busy indicator";
    frames(1);
    // Levels 1, 7 and 10 all load scene 1; the number recorded above is what sets them apart.
    EXPECT_EQ(loads, std::vector<int>{1});
    EXPECT_EQ(world.prefs().getInt("LevelsCleared", -1), 4);
    EXPECT_EQ(world.prefs().getInt("count", -1), 1);
    eng::GuiSystem::setBusy(false);
}

// The operation serves as the test name. gtest needs names that are unique and made of letters,
// digits and underscores, so two rows may not share an operation.
INSTANTIATE_TEST_SUITE_P(Table, ScreenButtons,
                         ::testing::Values(ButtonCase{"Levels", "Level1", 1}, ButtonCase{"Levels", "Level7", 7},
                                           ButtonCase{"Levels", "Level10", 10},
                                           ButtonCase{"Levelselection", "level_1", 1},
                                           ButtonCase{"Levelselection", "level_10", 10}),
                         [](const auto& info) { return std::string(info.param.op); });

}  // namespace
