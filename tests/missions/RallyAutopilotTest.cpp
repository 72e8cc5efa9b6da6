// The autopilot drives every level of the shipped rally build in convoy-sim: through every
// checkpoint in order and into the finish bar, with the car's own keys, before the level's
// allowance and its run clock are up. The completion raises "count" to the level. Next on
// the complete window of level 1 starts level 2 with level 2's allowance.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/EngineFixture.h"
#include "support/SimProcess.h"

namespace {

using nlohmann::json;

struct Level {
    int n;
    int gates;     // checkpoints in the chain
    int markers;   // arrow triggers on the road
    double clock;  // seconds of the level's own clocks, the smaller of Timer1's and the run clock
    int seconds;   // simulated seconds the run gets
};

class RallyUnderAutopilot : public ::testing::TestWithParam<Level> {
protected:
    test::TempDir dir;
};

TEST_P(RallyUnderAutopilot, PassesEveryCheckpointAndCrossesTheFinishInTime) {
    const Level& level = GetParam();
    auto r = test::runSim(dir.path(), {"--build",
                                       "rally",
                                       "--scene",
                                       std::to_string(level.n),
                                       "--autopilot",
                                       "--pref",
                                       "count=" + std::to_string(level.n - 1),
                                       "--seconds",
                                       std::to_string(level.seconds),
                                       "--dt",
                                       "0.04",
                                       "--trace",
                                       "-",
                                       "--watch",
                                       "/Canvas/CompleteWindow",
                                       "--watch",
                                       "/Canvas/FailWindow",
                                       "--watch",
                                       "/Canvas/TimeOutWindow",
                                       "--value",
                                       "/Level:CheckpointController.CheckpointId"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.firstActive("/Canvas/FailWindow").is_null()) << "level " << level.n << " failed\n" << r.out;
    EXPECT_TRUE(r.firstActive("/Canvas/TimeOutWindow").is_null()) << "level " << level.n << " timed out";
    json complete = r.firstActive("/Canvas/CompleteWindow");
    ASSERT_FALSE(complete.is_null()) << "level " << level.n << " not completed\n" << r.out;
    EXPECT_LT(complete["t"].get<double>(), level.clock) << "level " << level.n << " finished after its clock";

    // The chain ran up one gate at a time, to its end, before the finish.
    int expected = 0;
    double lastGate = 0;
    for (auto& v : r.ofKind("value")) {
        if (v["value"].is_null()) continue;
        EXPECT_EQ(v["value"], expected) << "level " << level.n;
        expected = v["value"].get<int>() + 1;
        lastGate = v["t"].get<double>();
    }
    EXPECT_EQ(expected - 1, level.gates) << "level " << level.n;
    EXPECT_LT(lastGate, complete["t"].get<double>());
    int activations = 0;
    for (auto& l : r.ofKind("log")) activations += l["text"] == "Activate";
    EXPECT_EQ(activations, level.gates + level.markers) << "level " << level.n;

    auto end = r.ofKind("end");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0]["prefs"]["count"], level.n);
}

// Odd levels run under LevelTimer (120 s), even ones under Timer (150 s); Timer1's allowances
// are 80, 100, 80, 100, 100, 60, 750, 75, 80 and 70 s.
INSTANTIATE_TEST_SUITE_P(Rally, RallyUnderAutopilot,
                         ::testing::Values(Level{1, 4, 1, 80, 30}, Level{2, 5, 0, 100, 40}, Level{3, 5, 1, 80, 36},
                                           Level{4, 6, 0, 100, 46}, Level{5, 6, 1, 100, 50}, Level{6, 4, 0, 60, 36},
                                           Level{7, 10, 1, 120, 66}, Level{8, 7, 1, 75, 50}, Level{9, 8, 0, 80, 56},
                                           Level{10, 10, 1, 70, 58}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.n); });

// compl_fail's Next loads the following scene and leaves the chosen level number alone; the
// level scene names its own level, so level 2 counts down from its own 100 s.
TEST(RallyNext, TheNextLevelShowsItsOwnAllowance) {
    test::TempDir dir;
    dir.write("next.json", R"([{"at": 25, "do": "press", "object": "/Canvas/CompleteWindow/Box/Next"}])");
    auto r = test::runSim(dir.path(), {"--build", "rally", "--scene", "1", "--autopilot", "--seconds", "27", "--dt",
                                       "0.04", "--trace", "-", "--timeline", (dir.path() / "next.json").string(),
                                       "--value", "Timer1.time", "--value", "level_Selection.level_no"});
    ASSERT_EQ(r.code, 0) << r.err;
    int loaded = -1;
    for (auto& s : r.ofKind("scene"))
        if (s["index"] == 2) loaded = s["frame"].get<int>();
    ASSERT_GE(loaded, 0) << "Next did not load level 2\n" << r.out;
    std::string firstShown;
    int levelNo = -1;
    for (auto& v : r.ofKind("value")) {
        if (v["frame"].get<int>() < loaded) continue;
        if (v["target"] == "level_Selection.level_no") levelNo = v["value"].get<int>();
        if (v["target"] == "Timer1.time" && v["frame"].get<int>() > loaded && firstShown.empty())
            firstShown = v["value"].get<std::string>();
    }
    EXPECT_EQ(levelNo, 2);
    EXPECT_EQ(firstShown, "100");
}

// Next on the last level leads to the menu; the window's Next leaves time stopped, and the
// menu scene sets it running, so its loading panel gives way to the main panel.
TEST(RallyNext, TheLastLevelsNextOpensTheMenuWithTimeRunning) {
    test::TempDir dir;
    dir.write("next.json", R"([{"at": 52, "do": "press", "object": "/Canvas/CompleteWindow/Box/Next"}])");
    auto r = test::runSim(dir.path(), {"--build", "rally", "--scene", "10", "--autopilot", "--pref", "count=9",
                                       "--seconds", "59", "--dt", "0.04", "--trace", "-", "--timeline",
                                       (dir.path() / "next.json").string(), "--watch", "/Canvas/MainPanel"});
    ASSERT_EQ(r.code, 0) << r.err;
    auto scenes = r.ofKind("scene");
    ASSERT_EQ(scenes.size(), 2u) << r.out;
    EXPECT_EQ(scenes[1]["index"], 0);
    double menuAt = scenes[1]["t"].get<double>();
    double shownAt = -1;
    for (auto& w : r.ofKind("watch"))
        if (w["active"] == true) shownAt = w["t"].get<double>();
    EXPECT_NEAR(shownAt - menuAt, 5, 0.1) << "the menu's loading panel stood still\n" << r.out;
}

}  // namespace
