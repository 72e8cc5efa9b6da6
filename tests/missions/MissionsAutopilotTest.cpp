// The autopilot drives every level of the shipped missions build to its end in convoy-sim: the
// real frame loop, the vehicle's own wheels and keys, the level's own classes and windows.
// Each level starts with "count" one below it, as the selection screen leaves it, and its
// completion raises "count" to the level.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/EngineFixture.h"
#include "support/SimProcess.h"

namespace {

using nlohmann::json;

struct Level {
    int n;
    // Simulated seconds the run gets: the drive with its waits, and some slack.
    int seconds;
};

// `controls` is convoy-sim's --controls: "keyboard" or "touch".
test::SimRun playLevel(const test::TempDir& dir, const Level& level, const std::string& controls) {
    return test::runSim(dir.path(), {"--build", "missions", "--scene", std::to_string(level.n), "--autopilot", "--pref",
                                     "count=" + std::to_string(level.n - 1), "--seconds", std::to_string(level.seconds),
                                     "--dt", "0.04", "--trace", "-", "--watch", "/Canvas/CompleteWindow", "--watch",
                                     "/Canvas/FailWindow", "--controls", controls});
}

// A run of level n that completes it without failing and raises "count" to n.
void expectCompleted(const test::SimRun& r, int n) {
    ASSERT_EQ(r.code, 0) << r.err;

    EXPECT_TRUE(r.firstActive("/Canvas/FailWindow").is_null()) << "level " << n << " failed\n" << r.out;
    json complete = r.firstActive("/Canvas/CompleteWindow");
    ASSERT_FALSE(complete.is_null()) << "level " << n << " not completed\n" << r.out;

    // The store is seeded before the first frame; every write after it is the completion's.
    int raised = 0, timed = 0, layouts = 0;
    for (auto& p : r.ofKind("pref")) {
        if (p["key"] == "bestTime" + std::to_string(n)) {
            ++timed;  // the level's first completion is its best time
            continue;
        }
        if (p["key"] == "bestLayout" + std::to_string(n)) {
            ++layouts;  // and the layout it was driven on
            continue;
        }
        EXPECT_EQ(p["key"], "count");
        if (p["frame"] == 0) continue;
        EXPECT_EQ(p["value"], n) << r.out;
        ++raised;
    }
    EXPECT_GE(raised, 1) << "count never written\n" << r.out;
    EXPECT_EQ(timed, 1) << r.out;
    EXPECT_EQ(layouts, 1) << r.out;
    auto end = r.ofKind("end");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0]["prefs"]["count"], n);
}

std::string levelName(const ::testing::TestParamInfo<Level>& info) { return "Level" + std::to_string(info.param.n); }

class MissionUnderAutopilot : public ::testing::TestWithParam<Level> {
protected:
    test::TempDir dir;
};

TEST_P(MissionUnderAutopilot, CompletesTheLevelAndRaisesCount) {
    expectCompleted(playLevel(dir, GetParam(), "keyboard"), GetParam().n);
}

// Road construction (1-3), animal pick-up (4-6), parking (7-10).
INSTANTIATE_TEST_SUITE_P(Missions, MissionUnderAutopilot,
                         ::testing::Values(Level{1, 32}, Level{2, 38}, Level{3, 45}, Level{4, 38}, Level{5, 45},
                                           Level{6, 56}, Level{7, 32}, Level{8, 36}, Level{9, 38}, Level{10, 46}),
                         levelName);

// With touch controls the vehicle drives forward by itself and has no brake that acts at
// speed, so the autopilot only tilts it along the route and takes the stops at speed: it gets
// through the roads and the animal levels (the turtles board at the pool as it passes), but
// cannot stop in a parking bay.
class MissionUnderAutopilotByTouch : public ::testing::TestWithParam<Level> {
protected:
    test::TempDir dir;
};

TEST_P(MissionUnderAutopilotByTouch, TiltsTheVehicleThroughTheLevel) {
    expectCompleted(playLevel(dir, GetParam(), "touch"), GetParam().n);
}

INSTANTIATE_TEST_SUITE_P(Missions, MissionUnderAutopilotByTouch,
                         ::testing::Values(Level{1, 22}, Level{2, 24}, Level{4, 28}, Level{5, 30}, Level{6, 34}),
                         levelName);

}  // namespace
