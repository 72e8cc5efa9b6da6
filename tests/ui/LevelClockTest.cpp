// LevelClock in a small level: the run's time counts only the frames the level moves (pauses
// and windows count nothing), ends with the complete window or at a finish reported before
// it, is kept as the level's best by the best-time rule and told in the window's line; a fail
// window gives the reason the player's last touch of a FailCause left, on the real physics.
#include <string>

#include "platform/core/PrefStore.h"
#include "platform/gui/Text.h"
#include "platform/physics/Rigidbody.h"
#include "ui/LevelClock.h"
#include "UiScenes.h"

namespace {

using namespace test::ui;

constexpr double kDt = 0.02;

Json window(const std::string& name) {
    return cs::inactive(cs::object(name, {0, 0, 0}, Json::array(),
                                   Json::array({cs::object("Result", {0, 0, 0}, Json::array({cs::component("Text")}))})));
}

// The level's canvas with its clock (level 3, a target time of 2 s) and two windows; a car
// carrying compl_fail, tagged `carTag`, and ahead of it a trigger tagged "fail" that carries
// a FailCause. The level's route (its layout) is `route`, and its clock has a limit of
// `limit` seconds (0: none), after which the fail window comes up.
Json levelScene(const std::string& carTag = "Player", const std::string& hazardTag = "fail",
                Json route = {{0, 0, 0}, {0, 0, 50}}, float limit = 0) {
    Json clock = cs::component("LevelClock", {{"level", 3},
                                              {"completeWindows", {"/UI/Complete"}},
                                              {"completeTexts", {"/UI/Complete/Result"}},
                                              {"failWindows", {"/UI/Fail"}},
                                              {"failTexts", {"/UI/Fail/Result"}},
                                              {"failReasons", {"You left the road."}},
                                              {"targetTime", 2},
                                              {"timeLimits", {0, 0, limit}},
                                              {"timeoutWindow", "/UI/Fail"},
                                              {"timeoutReason", "The clock ran out."}});
    Json ui = cs::object("UI", {0, 0, 0}, Json::array({clock, cs::component("LevelRoute", {{"waypoints", route}})}),
                         Json::array({window("Complete"), window("Fail")}));
    Json hazard = cs::tagged(cs::object("Lake", {0, 0, 4}, Json::array({cs::trigger({4, 4, 1}),
                                                                        cs::component("FailCause", {{"reason", "You drove into the lake."}})})),
                             hazardTag);
    Json car = cs::tagged(cs::object("Car", {0, 0, 0}, Json::array({cs::floatingBody(), cs::solid({1, 1, 2}),
                                                                    cs::component("compl_fail", {{"fail", "/UI/Fail"},
                                                                                                 {"complete", "/UI/Complete"},
                                                                                                 {"pause_panal", "/UI/Fail"}})})),
                          carTag);
    return Json::array({adManager(), ui, hazard, car});
}

class LevelClockTest : public UiTest {
protected:
    std::string line(const std::string& window) { return at(window + "/Result").getComponent<eng::Text>()->text; }
    LevelClock& clock() { return *at("/UI").getComponent<LevelClock>(); }
};

// Frames of dt at time scale 1 and 0, then the complete window: the time is the moving frames'.
struct PauseCase {
    const char* what;
    std::vector<std::pair<int, bool>> spans;  // (frames, paused)
    int centis;                               // the run's time
};

class RunTime : public LevelClockTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(RunTime, CountsOnlyTheFramesTheLevelMoves) {
    const PauseCase& c = GetParam();
    start(1, levelScene("Untagged", "Untagged"), kDt);
    for (auto [n, paused] : c.spans) {
        world.setTimeScale(paused ? 0.0f : 1.0f);
        frames(n, kDt);
    }
    world.setTimeScale(1);
    at("/UI/Complete").setActive(true);  // as a detector opens it: the frame that follows is the finish
    world.setTimeScale(0);
    frames(3, kDt);
    EXPECT_EQ(state::centiseconds(clock().elapsed()), c.centis) << c.what;
    EXPECT_EQ(world.prefs().getInt("bestTime3", -1), c.centis) << c.what;
    EXPECT_NE(line("/UI/Complete").find("Time " + state::formatClock(c.centis / 100.0)), std::string::npos)
        << c.what << ": " << line("/UI/Complete");
    EXPECT_NE(line("/UI/Complete").find(c.centis <= 200 ? "Target 0:02.00: met" : "Target 0:02.00: missed"),
              std::string::npos)
        << c.what << ": " << line("/UI/Complete");
}

INSTANTIATE_TEST_SUITE_P(Table, RunTime,
                         ::testing::Values(PauseCase{"no pause", {{50, false}}, 50 * 2},
                                           PauseCase{"a pause of 3 s in the middle", {{40, false}, {150, true}, {30, false}},
                                                     70 * 2},
                                           PauseCase{"two pauses", {{20, false}, {50, true}, {90, false}, {10, true}, {20, false}},
                                                     130 * 2}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// The time of a run over the finish, from the frame the finish is reported (a detector that opens
// its window a second later), and the window's line against a stored best time.
TEST_F(LevelClockTest, AReportedFinishEndsTheRunBeforeItsWindow) {
    world.prefs().setInt("bestTime3", 90);
    start(1, levelScene("Untagged", "Untagged"), kDt);
    frames(99, kDt);
    LevelClock::reportFinish(world);
    frames(50, kDt);  // the car rolls on for a second
    at("/UI/Complete").setActive(true);
    frames(1, kDt);
    EXPECT_EQ(state::centiseconds(clock().elapsed()), 198);
    EXPECT_EQ(world.prefs().getInt("bestTime3"), 90) << "slower than the best: kept";
    EXPECT_EQ(line("/UI/Complete"), "Time 0:01.98   \xC2\xB7   Best 0:00.90\nTarget 0:02.00: met");
}

TEST_F(LevelClockTest, ANewBestSaysSoAndWhatItBeat) {
    world.prefs().setInt("bestTime3", 500);
    start(1, levelScene("Untagged", "Untagged"), kDt);
    frames(149, kDt);
    at("/UI/Complete").setActive(true);
    frames(1, kDt);
    EXPECT_EQ(world.prefs().getInt("bestTime3"), 300);
    EXPECT_EQ(line("/UI/Complete"), "Time 0:03.00   \xC2\xB7   New best! (was 0:05.00)\nTarget 0:02.00: missed");
}

// The car driven into the trigger: who it is and what it touched decide the fail window's reason.
struct FailCase {
    const char* what;
    const char* carTag;
    const char* hazardTag;
    bool windowLater;  // the fail window opens 5 s after the touch (by hand), not on it
    const char* reason;
};

class FailReason : public LevelClockTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(FailReason, TheWindowGivesTheCauseTheCarTouched) {
    const FailCase& c = GetParam();
    world.prefs().setInt("bestTime3", 4321);
    start(2, levelScene(c.carTag, c.hazardTag), kDt);
    at("/Car").getComponent<eng::Rigidbody>()->setVelocity({0, 0, 10});
    for (int i = 0; i < 60 && world.time().timeScale > 0; ++i) frames(1, kDt);
    if (c.windowLater) {
        ASSERT_FALSE(shown("/UI/Fail")) << c.what;
        frames(250, kDt);
        at("/UI/Fail").setActive(true);
        frames(1, kDt);
    }
    ASSERT_TRUE(shown("/UI/Fail")) << c.what;
    EXPECT_TRUE(clock().failed()) << c.what;
    const std::string l = line("/UI/Fail");
    EXPECT_EQ(l.substr(0, l.find('\n')), c.reason) << c.what;
    EXPECT_NE(l.find("Best 0:43.21"), std::string::npos) << c.what << ": " << l;
    EXPECT_EQ(world.prefs().getInt("bestTime3"), 4321) << c.what << ": a fail stores no time";
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailReason,
    ::testing::Values(FailCase{"the player drives into the lake", "Player", "fail", false, "You drove into the lake."},
                      FailCase{"another car drives into it", "Opponent", "fail", false, "You left the road."},
                      FailCase{"the touch was long before the window", "Player", "Untagged", true, "You left the road."}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// A time limit: the fail window comes up on the frame the run reaches it, the level stands
// still, the window says why; a pause does not use the limit up, and a finish before it wins.
struct LimitCase {
    const char* what;
    int paused;     // frames at time scale 0 after the first second
    bool finishAt;  // the complete window comes up at 2.5 s
    bool failed;
};

class TimeLimit : public LevelClockTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(TimeLimit, FailsTheLevelWhenItsRunReachesIt) {
    const LimitCase& c = GetParam();
    start(1, levelScene("Untagged", "Untagged", {{0, 0, 0}, {0, 0, 50}}, 3), kDt);
    frames(50, kDt);
    world.setTimeScale(0);
    frames(c.paused, kDt);
    world.setTimeScale(1);
    int frame = 51;
    for (; frame < 400 && !shown("/UI/Fail") && !shown("/UI/Complete"); ++frame) {
        if (c.finishAt && frame == 125) at("/UI/Complete").setActive(true);
        frames(1, kDt);
    }
    EXPECT_EQ(shown("/UI/Fail"), c.failed) << c.what;
    if (!c.failed) return;
    EXPECT_NEAR(clock().elapsed(), 3.0, 1e-6) << c.what << ": the window comes up on the frame the run reaches 3 s";
    EXPECT_EQ(world.time().timeScale, 0.0f) << c.what;
    frames(10, kDt);
    EXPECT_EQ(line("/UI/Fail"), "The clock ran out.\nTime 0:03.00   \xC2\xB7   No best time yet") << c.what;
    EXPECT_FALSE(world.prefs().has("bestTime3")) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, TimeLimit,
                         ::testing::Values(LimitCase{"no pause", 0, false, true},
                                           LimitCase{"a pause of 10 s", 500, false, true},
                                           LimitCase{"a finish before the limit", 0, true, false}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// A best time of another layout of the level (its route moved) is told as the old layout's and
// not beaten or kept against: the run's time and the new layout replace it, and from then on the
// rule compares on the new layout. A store without a layout key reads as this layout.
struct LayoutCase {
    const char* what;
    const char* storedLayout;  // nullptr: no layout key; "this": the layout of the scene's route
    int stored;                // centiseconds under bestTime3
    int after;                 // stored after a run of 3 s
    const char* told;          // what the complete window says after the time
};

class BestLayout : public LevelClockTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(BestLayout, ABestOfAnotherLayoutIsShownAsItsOwnAndReplaced) {
    const LayoutCase& c = GetParam();
    const Json route = {{0, 0, 0}, {0, 0, 50}, {30, 0, 80}};
    const std::string layout = state::layoutId({{0, 0, 0}, {0, 0, 50}, {30, 0, 80}});
    world.prefs().setInt("bestTime3", c.stored);
    if (c.storedLayout) world.prefs().setString("bestLayout3", std::string(c.storedLayout) == "this" ? layout : c.storedLayout);
    start(1, levelScene("Untagged", "Untagged", route), kDt);
    frames(149, kDt);
    at("/UI/Complete").setActive(true);
    frames(1, kDt);
    EXPECT_EQ(world.prefs().getInt("bestTime3"), c.after) << c.what;
    EXPECT_EQ(world.prefs().getString("bestLayout3"), layout) << c.what;
    const std::string l = line("/UI/Complete");
    EXPECT_EQ(l.substr(0, l.find('\n')), std::string("Time 0:03.00   \xC2\xB7   ") + c.told) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BestLayout,
    ::testing::Values(LayoutCase{"a slower best of the old layout", "0123456789abcdef", 400, 300, "Best 0:04.00 (old layout)"},
                      LayoutCase{"a faster best of the old layout", "0123456789abcdef", 100, 300, "Best 0:01.00 (old layout)"},
                      LayoutCase{"a faster best of this layout", "this", 100, 100, "Best 0:01.00"},
                      LayoutCase{"a slower best of this layout", "this", 400, 300, "New best! (was 0:04.00)"},
                      LayoutCase{"a best stored before layouts were kept", nullptr, 100, 100, "Best 0:01.00"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(LevelClockTest, AFailWindowTellsABestOfTheOldLayoutAsSuch) {
    world.prefs().setInt("bestTime3", 4321);
    world.prefs().setString("bestLayout3", "0123456789abcdef");
    start(1, levelScene("Untagged", "Untagged"), kDt);
    frames(10, kDt);
    at("/UI/Fail").setActive(true);
    frames(1, kDt);
    EXPECT_NE(line("/UI/Fail").find("Best 0:43.21 (old layout)"), std::string::npos) << line("/UI/Fail");
    EXPECT_EQ(world.prefs().getString("bestLayout3"), "0123456789abcdef") << "a fail keeps the old best as it is";
}

}  // namespace
