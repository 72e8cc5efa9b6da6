// The garage's menu classes: main_menu (the 5 s loading panel and its ads,
// play loading the vehicle scene by name, back, the back key's two ad requests and quit
// panel, the sound pair, More), the levels screen (strip ends, vehicle buttons, locks from
// "count", level buttons, the loading routine), and the reporting detectors game_play and
// CarCollide beside comp_fail on the same contacts.
#include <optional>

#include "platform/core/PrefStore.h"
#include "platform/gui/ScrollRect.h"
#include "platform/physics/Rigidbody.h"
#include "ui/levels.h"
#include "ui/main_menu.h"
#include "GarageScenes.h"
#include "UiScenes.h"

namespace {

using namespace test::ui;

// [SECTION] main_menu

class GarageMainMenu : public UiTest {
protected:
    // The build has kScenes scenes in all: scene 0, levels 1 to kScenes - 2, then the vehicle
    // scene, so `selection` is kScenes - 1. It is set before open() so that a load by name can
    // resolve.
    GarageMainMenu() { selection = useGarageBuild(world, assets, kScenes - 2); }
    int selection = 0;
    void open() {
        Json fields = {{"level_selection", "/Menu/Levels"}, {"quit_panal", "/Menu/Quit"},
                       {"loading_panal", "/Menu/Loading"},  {"main_menu_panal", "/Menu/Main"},
                       {"soundon", "/Menu/Main/On"},        {"soundoff", "/Menu/Main/Off"},
                       {"moreGamesUrl", "store://more"}};
        // Main and its Off icon begin inactive, so a later check that either is shown proves that
        // main_menu itself turned it on.
        Json main = cs::inactive(cs::object("Main", {0, 0, 0}, Json::array(),
                                            Json::array({cs::object("On"), cs::inactive(cs::object("Off"))})));
        start(0, Json::array({adManager(),
                              cs::object("Menu", {0, 0, 0},
                                         Json::array({cs::component("main_menu", fields),
                                                      cs::component("AudioSource", {{"clip", kClick}, {"playOnAwake", false}})}),
                                         Json::array({cs::inactive(cs::object("Loading")), main,
                                                      cs::inactive(cs::object("Levels")),
                                                      cs::inactive(cs::object("Quit"))}))}),
              0.1);
        // Links are collected in `opened` in the order of the calls, so a test can compare both
        // the addresses and their order.
        world.onOpenUrl = [this](const std::string& u) { opened.push_back(u); };
    }
    // Dereferences the component pointer directly, so call it only after open() has built /Menu.
    main_menu& menu() { return *at("/Menu").getComponent<main_menu>(); }
    std::vector<std::string> opened;
};

// Checks both sides of the 5 s limit, with a freeze in between. The 30 frozen frames of 0.1 s
// would add 3 s to the 4.8 s already waited, so a wait on real time would have ended by then.
TEST_F(GarageMainMenu, StartShowsTheLoadingPanelFor5ScaledSecondsWithAnAdEachSide) {
    open();
    EXPECT_TRUE(shown("/Menu/Loading"));
    // Taken after open(), so the ad requested at start is already counted and the later difference
    // of 1 is the closing ad alone.
    int ads = adRequests();
    EXPECT_GT(ads, 0);
    double t0 = world.time().time;
    runUntil(t0 + 4.8, 0.1);
    EXPECT_TRUE(shown("/Menu/Loading"));
    EXPECT_FALSE(shown("/Menu/Main"));
    world.setTimeScale(0);
    frames(30, 0.1);
    EXPECT_TRUE(shown("/Menu/Loading")) << "the wait counts scaled time";
    world.setTimeScale(1);
    // The extra 0.05 s is half a frame step, which keeps rounding in the summed 0.1 s steps from
    // deciding the result.
    runUntil(t0 + 5.05, 0.1);
    EXPECT_FALSE(shown("/Menu/Loading"));
    EXPECT_TRUE(shown("/Menu/Main"));
    EXPECT_EQ(adRequests() - ads, 1);
}

// The click and the unopened level panel are checked straight after the call. The load is checked
// a frame later, and it must resolve to the index of "CarSelectionScene".
TEST_F(GarageMainMenu, PlayLoadsTheVehicleSceneByNameAtOnce) {
    open();
    menu().play();
    EXPECT_FALSE(shown("/Menu/Levels"));
    EXPECT_EQ(sourcePlays(), 1);
    frames(1);
    EXPECT_EQ(loads, std::vector<int>{selection});
}

TEST_F(GarageMainMenu, TheBackKeyAsksForTwoAdsAndOpensTheQuitPanelOncePerPress) {
    open();
    int ads = adRequests();
    // The key stays down for three frames. If the menu reacted on each frame the count would be 6
    // requests, so exactly 2 shows that it reacts to the press and not to the hold.
    world.input().setKey(eng::Key::Escape, true);
    frames(3);
    EXPECT_TRUE(shown("/Menu/Quit"));
    EXPECT_EQ(adRequests() - ads, 2);
    // The key is released and a frame is run before no(), so the panel is closed with no press
    // pending that could open it again.
    world.input().setKey(eng::Key::Escape, false);
    frames(1);
    menu().no();
    EXPECT_FALSE(shown("/Menu/Quit"));
    EXPECT_FALSE(world.quitRequested());
    // yes() requests the quit even though no() has just closed the panel, so it doesn't depend on
    // the panel being shown.
    menu().yes();
    EXPECT_TRUE(world.quitRequested());
}

TEST_F(GarageMainMenu, BackClosesTheLevelPanelAndTheSoundPairMutesAndUnmutes) {
    open();
    // The level panel is opened by hand, as play() loads a scene and never shows it. Main is still
    // hidden at this point because the 5 s wait has not run out, so back() must be what shows it.
    at("/Menu/Levels").setActive(true);
    int ads = adRequests();
    menu().back();
    EXPECT_FALSE(shown("/Menu/Levels"));
    EXPECT_TRUE(shown("/Menu/Main"));
    EXPECT_EQ(adRequests() - ads, 1);
    menu().soundn();
    EXPECT_EQ(world.audio().listenerVolume(), 0);
    EXPECT_FALSE(shown("/Menu/Main/On"));
    EXPECT_TRUE(shown("/Menu/Main/Off"));
    menu().soundf();
    EXPECT_EQ(world.audio().listenerVolume(), 1);
    EXPECT_TRUE(shown("/Menu/Main/On"));
    EXPECT_FALSE(shown("/Menu/Main/Off"));
    menu().more();
    EXPECT_EQ(opened, (std::vector<std::string>{"store://more"}));
    // One click for each of the four calls: back, soundn, soundf and more.
    EXPECT_EQ(sourcePlays(), 4);
}

// [SECTION] levels

constexpr int kLocks = 11;

// Builds the screen with one lock for each of levels 2 to 12. Level 1 has none.
class LevelsCarScreen : public UiTest {
protected:
    void open(std::optional<int> count = std::nullopt) {
        // Stored before start() because the screen reads "count" as it starts. With no value given
        // the key stays unset, as on a first run.
        if (count) world.prefs().setInt("count", *count);
        Json fields = {{"loading", "/Screen/Loading"}, {"level_selection", "/Screen/Levels"},
                       {"CarChanger", "/Screen/Cars/Strip"}, {"CarSelection", "/Screen/Cars"},
                       {"lockimages", Json::array()}};
        Json locks = Json::array();
        for (int i = 0; i < kLocks; ++i) {
            // Lock names carry the level, not the array index: index 0 is Lock2 and index 10 is
            // Lock12. The objects and the "lockimages" paths are added in the same pass so that
            // their order agrees.
            locks.push_back(cs::object("Lock" + std::to_string(i + 2)));
            fields["lockimages"].push_back("/Screen/Levels/Lock" + std::to_string(i + 2));
        }
        // The strip starts at 0.6, away from both ends, so finding it at 0 proves that the screen
        // moved it.
        Json strip = cs::object("Strip", {0, 0, 0},
                                Json::array({cs::component("ScrollRect", {{"scrollbar", "/Screen/Cars/Bar"},
                                                                          {"horizontalPosition", 0.6}})}));
        Json bar = cs::object("Bar", {0, 0, 0}, Json::array({cs::component("Scrollbar")}));
        start(1, Json::array({adManager(),
                              cs::object("Screen", {0, 0, 0},
                                         Json::array({cs::component("levels", fields),
                                                      cs::component("AudioSource", {{"clip", kClick}, {"playOnAwake", false}})}),
                                         Json::array({cs::object("Cars", {0, 0, 0}, Json::array(), Json::array({strip, bar})),
                                                      cs::inactive(cs::object("Levels", {0, 0, 0}, Json::array(), locks)),
                                                      cs::inactive(cs::object("Loading"))}))}));
    }
    levels& screen() { return *at("/Screen").getComponent<levels>(); }
    float strip() { return at("/Screen/Cars/Strip").getComponent<eng::ScrollRect>()->horizontalPosition(); }
    float bar() { return at("/Screen/Cars/Bar").getComponent<eng::Scrollbar>()->value(); }
};

// A count of 2 hides the first two lock images, those of levels 2 and 3, so locks remain from
// level 4 up. The count is logged at Error level although nothing has failed.
TEST_F(LevelsCarScreen, StartPutsTheStripAtItsLeftEndAndLogsCount) {
    open(2);
    EXPECT_FLOAT_EQ(strip(), 0);
    EXPECT_TRUE(logged(eng::LogLevel::Error, "After Player: 2"));
    for (int level = 2; level <= kLocks + 1; ++level)
        EXPECT_EQ(shown("/Screen/Levels/Lock" + std::to_string(level)), level > 3) << level;
}

TEST_F(LevelsCarScreen, OnAFreshRunEveryLockStaysAndAfterPlayer0IsLogged) {
    open();
    EXPECT_TRUE(logged(eng::LogLevel::Error, "After Player: 0"));
    for (int level = 2; level <= kLocks + 1; ++level) EXPECT_TRUE(shown("/Screen/Levels/Lock" + std::to_string(level)));
}

TEST_F(LevelsCarScreen, TheStripStopsAtItsEnds) {
    open();
    struct Step {
        const char* op;
        int presses;
        float after;
    };
    for (Step s : {Step{"NextCar", 1, 0.2f}, Step{"NextCar", 5, 1.0f}, Step{"PreviousCar", 2, 0.6f},
                   Step{"PreviousCar", 6, 0.0f}}) {
        for (int i = 0; i < s.presses; ++i) call(screen(), s.op);
        // The bar changes within the call itself, while the strip is read only after a frame has
        // let the scroll view take over the bar's value.
        EXPECT_NEAR(bar(), s.after, 1e-5) << s.op << " x" << s.presses;
        frames(1);
        EXPECT_NEAR(strip(), s.after, 1e-5) << "the view follows its scrollbar";
    }
}

class LevelsVehicleButtons : public LevelsCarScreen, public ::testing::WithParamInterface<int> {};

TEST_P(LevelsVehicleButtons, CarKRecordsKAndOpensTheLevelPanel) {
    int k = GetParam();
    open();
    int ads = adRequests();
    call(screen(), "Car" + std::to_string(k));
    // CarSelect belongs to the class and not to the screen object, so it is read without an
    // instance.
    EXPECT_EQ(levels::CarSelect, k);
    EXPECT_FALSE(shown("/Screen/Cars"));
    EXPECT_TRUE(shown("/Screen/Levels"));
    EXPECT_EQ(adRequests() - ads, 1);
}

// Range leaves out its end value, so this runs Car1 to Car5.
INSTANTIATE_TEST_SUITE_P(Vehicles, LevelsVehicleButtons, ::testing::Range(1, 6));

class LevelsLevelButtons : public LevelsCarScreen, public ::testing::WithParamInterface<int> {};

TEST_P(LevelsLevelButtons, LevelNLoadsSceneNBehindTheLoadingPanel) {
    int n = GetParam();
    open(5);
    // Choosing a vehicle first opens the level panel, so finding it hidden later is the work of
    // the level button. The ad count is taken after this call to leave out the ad that Car2
    // requests.
    call(screen(), "Car2");
    int ads = adRequests();
    call(screen(), "level" + std::to_string(n));
    EXPECT_FALSE(shown("/Screen/Levels"));
    EXPECT_TRUE(shown("/Screen/Loading"));
    EXPECT_EQ(adRequests() - ads, 1);
    EXPECT_EQ(sourcePlays(), 1);
    frames(1);
    EXPECT_EQ(loads, std::vector<int>{n});
    // The default of -1 would show up a removed key, so 5 means the stored value is still there
    // unchanged.
    EXPECT_EQ(world.prefs().getInt("count", -1), 5) << "a level button stores nothing";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelsLevelButtons, ::testing::Values(1, 6, 11));

TEST_F(LevelsCarScreen, Level12LoadsScene12) {
    // Replaces the fixture's build with one of 12 levels, where scene 12 is "S12" and the vehicle
    // scene is 13. It must come before open() so that the screen runs against this build.
    useGarageBuild(world, assets, 12);
    open();
    screen().level12();
    frames(1);
    EXPECT_EQ(loads, std::vector<int>{12});
}

TEST_F(LevelsCarScreen, TheLoadingRoutineWaits5SecondsThenAsksForAnAdAndHidesThePanel) {
    open();
    // The panel is shown by hand and the routine started by name, which tests the routine without
    // any button. No frame runs before `t0` is read, so the 5 s are measured from the routine's
    // start.
    at("/Screen/Loading").setActive(true);
    screen().startRoutine("loading_panel");
    int ads = adRequests();
    double t0 = world.time().time;
    runUntil(t0 + 4.9, 0.1);
    EXPECT_TRUE(shown("/Screen/Loading"));
    runUntil(t0 + 5.05, 0.1);
    EXPECT_FALSE(shown("/Screen/Loading"));
    EXPECT_EQ(adRequests() - ads, 1);
}

TEST_F(LevelsCarScreen, TheBackKeyIsIgnored) {
    open();
    world.input().setKey(eng::Key::Escape, true);
    frames(2);
    EXPECT_TRUE(loads.empty());
}

// [SECTION] game_play and CarCollide beside comp_fail

struct ReportCase {
    const char* tag;
    const char* line;      // the line logged, or nullptr
    const char* window;    // comp_fail's window on the same contact, or nullptr
};

// Each case drives one car into one tagged target and compares what three detectors do about it.
class ReportingDetectors : public UiTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ReportingDetectors, TheyLogOnTheSameContactAsCompFailAndStopTime) {
    const ReportCase& c = GetParam();
    // 7 is above the current scene, 3, so finishing this level gives no reason to raise it and any
    // change would be a stray write.
    world.prefs().setInt("count", 7);
    Json target = cs::tagged(cs::object("Target", {0, 0, 4}, Json::array({cs::solid({4, 4, 1})})), c.tag);
    Json ui = Json::array();
    for (const char* w : {"Fail", "Complete", "Pause"}) ui.push_back(cs::inactive(cs::object(w)));
    // All three detectors sit on the same car, so they receive the same contact.
    start(3, Json::array({adManager(), cs::object("UI", {0, 0, 0}, Json::array(), ui), target,
                          cs::object("Car", {0, 0, 0},
                                     Json::array({cs::floatingBody(), cs::solid({1, 1, 2}),
                                                  cs::component("comp_fail", {{"fail", "/UI/Fail"}, {"comp", "/UI/Complete"}, {"paused", "/UI/Pause"}}),
                                                  cs::component("game_play"), cs::component("CarCollide")}))}),
          0.02);
    at("/Car").getComponent<eng::Rigidbody>()->setVelocity({0, 0, 10});
    // At speed 10, 60 frames of 0.02 s would cover 12 units, well beyond the target's centre at 4.
    // The loop ends early once a detector stops time; tags that nobody handles run all 60 frames.
    for (int i = 0; i < 60 && world.time().timeScale > 0; ++i) frames(1, 0.02);
    // Both lines are checked in every case, so a wrong extra line fails too. The null test must
    // come first, since a std::string can't be built from a null pointer.
    for (const char* line : {"level complete", "Collide"})
        EXPECT_EQ(logged(eng::LogLevel::Info, line), c.line && std::string(c.line) == line) << c.tag << ": " << line;
    EXPECT_EQ(world.time().timeScale, c.line ? 0.0f : 1.0f);
    for (const char* w : {"Fail", "Complete"})
        EXPECT_EQ(shown(std::string("/UI/") + w), c.window && std::string(c.window) == w) << c.tag;
    EXPECT_EQ(world.prefs().getInt("count", -1), 7) << "scene 3 is below count: nothing rises, and the reporters store nothing";
}

// The tag "sad" is the one that opens the Fail window, while "fail" does nothing. The tags also
// serve as test names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, ReportingDetectors,
                         ::testing::Values(ReportCase{"Finish", "level complete", "Complete"},
                                           ReportCase{"sad", "Collide", "Fail"}, ReportCase{"fail", nullptr, nullptr},
                                           ReportCase{"Untagged", nullptr, nullptr}),
                         [](const auto& info) { return std::string(info.param.tag); });

}  // namespace
