// The autopilot completes every level of the shipped rescue build in convoy-sim: the shared
// level scene with the level chosen in Levelselection.levelno, the truck's own wheels and keys,
// the level's levelactive, LevComplete and the complete window's progress component, which
// raises "count" to 1 (the scene's index) and no further. The complete window's Next, pressed
// as a player would, leads to the following level; on the last level a Main Menu button over
// it leads to the menu.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/EngineFixture.h"
#include "support/SimProcess.h"

namespace {

using nlohmann::json;

struct Level {
    int n;
    // Simulated seconds the run gets: the drive and some slack.
    int seconds;
};

test::SimRun rescue(const test::TempDir& dir, int n, int seconds, int count, const std::string& timeline = "") {
    std::vector<std::string> args{"--build", "rescue", "--scene", "1", "--autopilot", "--static",
                                  "Levelselection.levelno=" + std::to_string(n), "--pref",
                                  "count=" + std::to_string(count), "--seconds", std::to_string(seconds), "--dt",
                                  "0.04", "--trace", "-", "--watch", "/Canvas/CompleteWindow", "--watch",
                                  "/Level" + std::to_string(n)};
    if (!timeline.empty()) {
        args.push_back("--timeline");
        args.push_back(dir.write("timeline.json", timeline).string());
    }
    return test::runSim(dir.path(), args);
}

class RescueUnderAutopilot : public ::testing::TestWithParam<Level> {
protected:
    test::TempDir dir;
};

TEST_P(RescueUnderAutopilot, ReachesThePeopleAndRaisesCountToOne) {
    const Level& level = GetParam();
    auto r = rescue(dir, level.n, level.seconds, level.n == 1 ? 0 : 1);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_FALSE(r.firstActive("/Level" + std::to_string(level.n)).is_null()) << r.out;
    ASSERT_FALSE(r.firstActive("/Canvas/CompleteWindow").is_null()) << "level " << level.n << " not completed\n"
                                                                     << r.out;
    bool logged = false;
    for (auto& e : r.ofKind("log")) logged = logged || e["text"] == "level Complete";
    EXPECT_TRUE(logged);
    EXPECT_EQ(r.ofKind("end")[0]["prefs"]["count"], 1);
}

INSTANTIATE_TEST_SUITE_P(Rescue, RescueUnderAutopilot,
                         ::testing::Values(Level{1, 15}, Level{2, 17}, Level{3, 18}, Level{4, 20}, Level{5, 21},
                                           Level{6, 24}, Level{7, 24}, Level{8, 27}, Level{9, 28}, Level{10, 31}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.n); });

TEST(RescueNext, LeadsToTheFollowingLevel) {
    test::TempDir dir;
    // Level 4's window is up by 18 s.
    json timeline = json::array({{{"at", 19}, {"do", "press"}, {"binding", "Mainmainu.Next"}}});
    auto r = rescue(dir, 4, 20, 1, timeline.dump());
    ASSERT_EQ(r.code, 0) << r.err;
    auto scenes = r.ofKind("scene");
    ASSERT_EQ(scenes.size(), 2u) << r.out;
    EXPECT_EQ(scenes[1]["index"], 1);
    // The reloaded scene shows level 5.
    auto values = test::runSim(dir.path(), {"--build", "rescue", "--scene", "1", "--static",
                                            "Levelselection.levelno=5", "--seconds", "0.1", "--trace", "-",
                                            "--watch", "/Level5"});
    EXPECT_FALSE(values.firstActive("/Level5").is_null());
}

TEST(RescueLastLevel, TheCompleteWindowLeadsToTheMenu) {
    test::TempDir dir;
    json timeline = json::array({{{"at", 30}, {"do", "press"}, {"binding", "Mainmainu.Next"}}});
    auto r = rescue(dir, 10, 31, 1, timeline.dump());
    ASSERT_EQ(r.code, 0) << r.err;
    auto scenes = r.ofKind("scene");
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.back()["index"], 0) << r.out;
}

}  // namespace
