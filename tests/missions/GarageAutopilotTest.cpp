// The autopilot drives the garage's levels to their finish in convoy-sim with a chosen vehicle
// (levels.CarSelect set as the selection screens leave it): the switcher keeps that vehicle
// and its camera, the vehicle drives with its own wheels and keys, its comp_fail completes the
// level and raises "count", and game_play reports the same finish contact. Every level is
// driven with vehicle 1, and each other vehicle drives two levels.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/EngineFixture.h"
#include "support/SimProcess.h"

namespace {

using nlohmann::json;

struct Drive {
    int level;
    int vehicle;
    // Simulated seconds the run gets: the drive and some slack.
    int seconds;
};

json firstActive(const test::SimRun& r, const std::string& target) {
    for (auto& e : r.ofKind("watch"))
        if (e["target"] == target && e["active"] == true) return e;
    return nullptr;
}

std::string driveName(const ::testing::TestParamInfo<Drive>& info) {
    return "Level" + std::to_string(info.param.level) + "Vehicle" + std::to_string(info.param.vehicle);
}

class GarageUnderAutopilot : public ::testing::TestWithParam<Drive> {
protected:
    test::TempDir dir;
};

TEST_P(GarageUnderAutopilot, TheChosenVehicleCompletesTheLevelAndRaisesCount) {
    const Drive& d = GetParam();
    std::string chosen = "/Vehicle" + std::to_string(d.vehicle), other = d.vehicle == 1 ? "/Vehicle2" : "/Vehicle1";
    test::SimRun r = test::runSim(
        dir.path(), {"--build", "garage", "--scene", std::to_string(d.level), "--autopilot", "--pref",
                     "count=" + std::to_string(d.level - 1), "--static", "levels.CarSelect=" + std::to_string(d.vehicle),
                     "--seconds", std::to_string(d.seconds), "--dt", "0.04", "--trace", "-", "--watch",
                     "/Canvas/CompleteWindow", "--watch", "/Canvas/FailWindow", "--watch", chosen, "--watch", other});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(firstActive(r, chosen).is_null()) << "the chosen vehicle is not the one driving";
    EXPECT_TRUE(firstActive(r, other).is_null() || d.vehicle == 1) << other << " is active\n" << r.out;
    EXPECT_TRUE(firstActive(r, "/Canvas/FailWindow").is_null()) << "failed\n" << r.out;
    ASSERT_FALSE(firstActive(r, "/Canvas/CompleteWindow").is_null()) << "not completed\n" << r.out;
    auto end = r.ofKind("end");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0]["prefs"]["count"], d.level);
    bool reported = false;
    for (auto& e : r.ofKind("log")) reported = reported || e["text"] == "level complete";
    EXPECT_TRUE(reported) << "game_play did not report the finish";
}

INSTANTIATE_TEST_SUITE_P(
    Garage, GarageUnderAutopilot,
    ::testing::Values(Drive{1, 1, 22}, Drive{2, 1, 26}, Drive{3, 1, 30}, Drive{4, 1, 30}, Drive{5, 1, 31},
                      Drive{6, 1, 33}, Drive{7, 1, 36}, Drive{8, 1, 36}, Drive{9, 1, 38}, Drive{10, 1, 41},
                      Drive{11, 1, 41}, Drive{12, 1, 41}, Drive{3, 2, 30}, Drive{8, 2, 36}, Drive{5, 3, 31},
                      Drive{10, 3, 41}, Drive{6, 4, 33}, Drive{12, 4, 41}, Drive{7, 5, 36}, Drive{11, 5, 41}),
    driveName);

}  // namespace
