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
// a FailCause.
Json levelScene(const std::string& carTag = "Player", const std::string& hazardTag = "fail") {
    Json clock = cs::component("LevelClock", {{"level", 3},
                                              {"completeWindows", {"/UI/Complete"}},
                                              {"completeTexts", {"/UI/Complete/Result"}},
                                              {"failWindows", {"/UI/Fail"}},
                                              {"failTexts", {"/UI/Fail/Result"}},
                                              {"failReasons", {"You left the road."}},
                                              {"targetTime", 2}});
    Json ui = cs::object("UI", {0, 0, 0}, Json::array({clock}), Json::array({window("Complete"), window("Fail")}));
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

}  // namespace
