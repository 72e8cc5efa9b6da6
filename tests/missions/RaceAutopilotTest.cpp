// The autopilot races every track of the shipped race build in convoy-sim with the car
// controller's own keys: held through the countdown, three laps over the line and the
// checkpoints, the finish block switched on for the last lap only, then the result window
// with its results table, a line per car. The completion raises "count" to the track and keeps the race time
// under "raceBest" and the track's scene position.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/EngineFixture.h"
#include "support/SimProcess.h"

namespace {

const char* const kPlaces = "/Canvas/CompleteWindow/Box/Table/Place:Text.text";
const char* const kCars = "/Canvas/CompleteWindow/Box/Table/Car:Text.text";
const char* const kTimes = "/Canvas/CompleteWindow/Box/Table/Time:Text.text";

using nlohmann::json;

struct Track {
    int n;
    int opponents;
    int seconds;  // simulated seconds the run gets
};

class RaceUnderAutopilot : public ::testing::TestWithParam<Track> {
protected:
    test::TempDir dir;
};

TEST_P(RaceUnderAutopilot, DrivesThreeLapsToTheResultWindow) {
    const Track& track = GetParam();
    auto r = test::runSim(dir.path(), {"--build", "race", "--scene", std::to_string(track.n), "--autopilot", "--pref",
                                       "count=" + std::to_string(track.n - 1), "--seconds",
                                       std::to_string(track.seconds), "--dt", "0.04", "--trace", "-", "--watch",
                                       "/Canvas/CompleteWindow", "--watch", "/Level/Finish", "--watch",
                                       "/Canvas/Count/Go", "--value", "/Canvas/HUD/Lap:Text.text", "--value",
                                       "/Canvas/CompleteWindow/Box/Results:Text.text", "--value", kPlaces, "--value",
                                       kCars, "--value", kTimes});
    ASSERT_EQ(r.code, 0) << r.err;
    double goShown = -1, goHidden = -1, finishOn = -1, complete = -1;
    for (auto& e : r.ofKind("watch")) {
        double t = e["t"].get<double>();
        if (e["target"] == "/Canvas/Count/Go") (e["active"] == true ? goShown : goHidden) = t;
        if (e["target"] == "/Level/Finish" && e["active"] == true && finishOn < 0) finishOn = t;
        if (e["target"] == "/Canvas/CompleteWindow" && e["active"] == true && complete < 0) complete = t;
    }
    EXPECT_NEAR(goShown, 4.0, 0.1) << "track " << track.n;
    EXPECT_NEAR(goHidden, 5.0, 0.1) << "track " << track.n;
    ASSERT_GT(complete, 0) << "track " << track.n << " not finished\n" << r.out;
    EXPECT_GT(finishOn, goHidden);
    EXPECT_LT(finishOn, complete);

    std::vector<std::string> laps;
    std::string results, places, cars, times;
    for (auto& v : r.ofKind("value")) {
        if (!v["value"].is_string()) continue;
        if (v["target"] == "/Canvas/HUD/Lap:Text.text") laps.push_back(v["value"]);
        if (v["target"] == "/Canvas/CompleteWindow/Box/Results:Text.text") results = v["value"];
        if (v["target"] == kPlaces) places = v["value"];
        if (v["target"] == kCars) cars = v["value"];
        if (v["target"] == kTimes) times = v["value"];
    }
    EXPECT_EQ(laps, (std::vector<std::string>{"Lap 1/3", "Lap 2/3", "Lap 3/3"})) << "track " << track.n;
    // The results table: a line per car, every car's time or the lap it is on.
    std::string want;
    for (int line = 1; line <= track.opponents + 1; ++line) want += (line > 1 ? "\n" : "") + std::to_string(line) + ".";
    EXPECT_EQ(places, want) << "track " << track.n;
    EXPECT_NE(cars.find("You"), std::string::npos) << cars;
    EXPECT_EQ(std::count(cars.begin(), cars.end(), '\n'), track.opponents) << cars;
    EXPECT_EQ(std::count(times.begin(), times.end(), '\n'), track.opponents) << times;
    EXPECT_EQ(results.rfind("Best time on this track: ", 0), 0u) << results;

    bool counted = false, best = false;
    for (auto& p : r.ofKind("pref")) {
        if (p["key"] == "count" && p["value"] == track.n) counted = true;
        EXPECT_NE(p["key"].get<std::string>().rfind("bestTime", 0), 0u) << "the race keeps its own best times";
        if (p["key"] == "raceBest" + std::to_string(track.n) && p["value"].is_number_float()) best = p["value"] > 60.0;
    }
    EXPECT_TRUE(counted) << "track " << track.n;
    EXPECT_TRUE(best) << "track " << track.n;
}

INSTANTIATE_TEST_SUITE_P(Tracks, RaceUnderAutopilot,
                         ::testing::Values(Track{1, 1, 100}, Track{2, 2, 100}, Track{3, 3, 105}, Track{4, 4, 108}),
                         [](const auto& info) { return "Track" + std::to_string(info.param.n); });

}  // namespace
