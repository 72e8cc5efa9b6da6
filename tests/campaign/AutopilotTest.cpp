// The autopilot drives every level of the shipped campaign scene to its end in convoy-sim:
// the real frame loop, the truck's own wheels and input, the real triggers and Play_Level,
// with the keyboard and with the touch controls (tilt).
#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/EngineFixture.h"
#include "support/SimProcess.h"

namespace {

using nlohmann::json;

// Simulated seconds that level n gets: its drive, two 11 s waits and some slack.
double secondsFor(int n) { return 40 + 5 * n; }

std::string routeOf(int n) { return "/Levels/L" + std::to_string(n) + ":LevelRoute.waypoints"; }

// `controls` is convoy-sim's --controls: "keyboard" or "touch". The truck's position is
// sampled every 0.5 s and the level's route reported; `side` (m) moves the truck that far to
// the right of the road's middle before the first frame.
test::SimRun playLevel(const test::TempDir& dir, int n, bool autopilot, const std::string& controls = "keyboard",
                       double side = 0) {
    std::vector<std::string> args{"--build", "campaign", "--scene", "2", "--static",
                                  "Level_Selection.isLevel_" + std::to_string(n) + "=true",
                                  "--seconds", std::to_string(secondsFor(n)), "--dt", "0.04", "--trace", "-",
                                  "--watch", "/Canvas/Level_Complete_Window", "--watch", "/Canvas/GameOver_Window",
                                  "--watch", "/Canvas/HUD/after_pick", "--watch", "/truck", "--sample", "0.5",
                                  "--value", routeOf(n), "--controls", controls};
    if (autopilot) args.push_back("--autopilot");
    if (side != 0) {
        auto tl = dir.path() / "side.json";
        std::ofstream(tl) << json::array({{{"at", 0}, {"do", "move"}, {"object", "/truck"}, {"position", {side, 0.6, 0}}}})
                                 .dump();
        args.insert(args.end(), {"--timeline", tl.string()});
    }
    return test::runSim(dir.path(), args);
}

// The distance (m) on the ground from a position to a route's line.
double offRoute(const json& route, const json& position) {
    const double px = position[0].get<double>(), pz = position[2].get<double>();
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 1; i < route.size(); ++i) {
        const double ax = route[i - 1][0].get<double>(), az = route[i - 1][2].get<double>();
        const double dx = route[i][0].get<double>() - ax, dz = route[i][2].get<double>() - az;
        const double len2 = dx * dx + dz * dz;
        const double t = len2 > 0 ? std::clamp(((px - ax) * dx + (pz - az) * dz) / len2, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(px - (ax + t * dx), pz - (az + t * dz)));
    }
    return best;
}

// The truck keeps to its route: near the route's line all the way, which a truck that does
// not steer, or steers the wrong way, loses at the first bend (or, on a straight road, from
// a start beside the middle); and on the road's middle where it stands for the squad to
// board and at the drop-off. The keyboard truck keeps its middle on the 12 m road (the line
// cuts the road's rounded bends by a metre or two); the touch truck rounds bends more widely
// and moves to one side for mines and road blocks, across the verge, but not far.
void expectKeptToTheRoute(const test::SimRun& r, int n, const std::string& controls, double boarded, double complete) {
    json route;
    for (auto& v : r.ofKind("value"))
        if (v["target"] == routeOf(n)) route = v["value"];
    ASSERT_TRUE(route.is_array() && route.size() >= 2) << "level " << n << ": no route\n" << r.out;
    const double allowed = controls == "touch" ? 9.0 : 4.0;
    json standing[2];  // the last samples by the end of boarding and by the completion
    json furthest;
    double off = -1;
    for (auto& s : r.ofKind("sample")) {
        if (s["target"] != "/truck") continue;
        if (double d = offRoute(route, s["position"]); d > off) off = d, furthest = s;
        if (s["t"].get<double>() <= boarded) standing[0] = s;
        if (s["t"].get<double>() <= complete) standing[1] = s;
    }
    ASSERT_GE(off, 0) << "level " << n << ": no sample";
    EXPECT_LT(off, allowed) << "level " << n << " (" << controls << "): " << off << " m off the route at " << furthest["t"]
                            << " s, " << furthest["position"];
    for (const json& s : standing) {
        ASSERT_FALSE(s.is_null()) << "level " << n << ": no sample";
        EXPECT_LT(offRoute(route, s["position"]), 1.0)
            << "level " << n << " (" << controls << "): stands off the road's middle at " << s["t"] << " s, " << s["position"];
    }
}

// A run of level n that picks up the squad, drops it and completes the level.
void expectPlayedThrough(const test::SimRun& r, int n, const std::string& controls = "keyboard") {
    ASSERT_EQ(r.code, 0) << r.err;

    EXPECT_TRUE(r.firstActive("/Canvas/GameOver_Window").is_null()) << "level " << n << ": game over\n" << r.out;
    json boarded = r.firstActive("/Canvas/HUD/after_pick");
    ASSERT_FALSE(boarded.is_null()) << "level " << n << ": the squad never boarded\n" << r.out;
    json complete = r.firstActive("/Canvas/Level_Complete_Window");
    ASSERT_FALSE(complete.is_null()) << "level " << n << ": not completed\n" << r.out;
    // Boarding ends 11 s after the pick-up point is reached, leaving 11 s after the drop-off.
    EXPECT_GT(boarded["t"].get<double>(), 11.0);
    EXPECT_GT(complete["t"].get<double>() - boarded["t"].get<double>(), 11.0);
    expectKeptToTheRoute(r, n, controls, boarded["t"].get<double>(), complete["t"].get<double>());

    // The level's first completion also stores its time as the level's best and its layout, in the same frame.
    std::vector<json> prefs, best, layout;
    for (auto& p : r.ofKind("pref"))
        (p["key"] == "bestTime" + std::to_string(n) ? best : p["key"] == "bestLayout" + std::to_string(n) ? layout : prefs)
            .push_back(p);
    ASSERT_EQ(best.size(), 1u) << r.out;
    EXPECT_EQ(best[0]["frame"], complete["frame"]);
    ASSERT_EQ(layout.size(), 1u) << "and the layout it was driven on\n" << r.out;
    EXPECT_EQ(layout[0]["frame"], complete["frame"]);
    if (n < 15) {
        ASSERT_FALSE(prefs.empty()) << r.out;
        for (auto& p : prefs) {
            EXPECT_EQ(p["key"], "unLock");
            EXPECT_EQ(p["value"], n + 1);
            EXPECT_EQ(p["frame"], complete["frame"]);
        }
    } else {
        EXPECT_TRUE(prefs.empty()) << "level 15 unlocks nothing";
    }

    // Time stops with the complete window and stays stopped.
    auto states = r.ofKind("state");
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back()["timeScale"], 0.0);
    EXPECT_EQ(states.back()["frame"], complete["frame"]);
    auto end = r.ofKind("end");
    ASSERT_EQ(end.size(), 1u);
    if (n < 15) {
        EXPECT_EQ(end[0]["prefs"]["unLock"], n + 1);
    }
}

std::string levelName(const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); }

class LevelUnderAutopilot : public ::testing::TestWithParam<int> {
protected:
    test::TempDir dir;
};

TEST_P(LevelUnderAutopilot, PicksUpTheSquadDropsItAndCompletesTheLevel) {
    const int n = GetParam();
    // Level 1's road runs straight ahead of the truck: started 3 m to the right of its
    // middle, the truck has to steer there.
    expectPlayedThrough(playLevel(dir, n, true, "keyboard", n == 1 ? 3.0 : 0.0), n);
}

INSTANTIATE_TEST_SUITE_P(Campaign, LevelUnderAutopilot, ::testing::Range(1, 16), levelName);

// With touch controls the truck drives forward by itself and the autopilot only tilts the
// device. Note: the levels run here are ones that the truck, left to itself, does not finish.
// Untilted it drives straight on across open ground, and where a level's pick-up and drop-off
// points happen to lie straight ahead of the start (1, 11 to 13) that finishes the level
// anyway. Whichever levels run, the check that the truck keeps to its route is what shows
// the tilt at work.
class LevelUnderAutopilotByTouch : public ::testing::TestWithParam<int> {
protected:
    test::TempDir dir;
};

TEST_P(LevelUnderAutopilotByTouch, TiltsTheTruckThroughTheLevel) {
    const int n = GetParam();
    expectPlayedThrough(playLevel(dir, n, true, "touch"), n, "touch");
}

INSTANTIATE_TEST_SUITE_P(Campaign, LevelUnderAutopilotByTouch, ::testing::Values(3, 6, 10, 15), levelName);

TEST(Autopilot, WithoutTheOptionTheTruckWaitsForThePlayer) {
    test::TempDir dir;
    test::SimRun r = playLevel(dir, 1, false);
    ASSERT_EQ(r.code, 0) << r.err;
    auto samples = r.ofKind("sample");
    ASSERT_GE(samples.size(), 2u);
    for (auto& s : samples)
        if (s["target"] == "/truck") {
            // The tyres settle and creep a few millimetres a second; a driven truck does metres.
            EXPECT_NEAR(s["position"][0].get<double>(), 0.0, 0.5);
            EXPECT_NEAR(s["position"][2].get<double>(), 0.0, 0.5) << "nobody drives";
        }
    EXPECT_TRUE(r.firstActive("/Canvas/Level_Complete_Window").is_null());
    EXPECT_TRUE(r.ofKind("pref").empty());
}

TEST(Autopilot, TheTruckStandsStillWhileTheSquadBoards) {
    test::TempDir dir;
    test::SimRun r = playLevel(dir, 1, true);
    ASSERT_EQ(r.code, 0) << r.err;
    // Level 1's pick-up point is 45 m down the road; the truck stops at its edge.
    std::vector<double> z;
    for (auto& s : r.ofKind("sample"))
        if (s["target"] == "/truck") z.push_back(s["position"][2].get<double>());
    ASSERT_GE(z.size(), 5u);
    int still = 0;  // samples 0.5 s apart without a move
    for (std::size_t i = 1; i < z.size(); ++i)
        if (std::abs(z[i] - z[i - 1]) < 0.05 && z[i] > 35 && z[i] < 45) ++still;
    EXPECT_GE(still * 0.5, 10.0) << "held for the 11 s of boarding";
    EXPECT_GT(z.back(), 100) << "then on to the drop-off point at 120 m";
}

// A hazard of level 4 put in the truck's way (the hazard is moved, not the truck): the
// autopilot drives into it and the scene's pieces end the game as the level logic says.
struct Hazard {
    const char* object;
    double delay;  // from the hit (the first state event with time stopped is the game over)
};

class HazardOnTheRoad : public ::testing::TestWithParam<Hazard> {
protected:
    test::TempDir dir;
};

TEST_P(HazardOnTheRoad, EndsTheGame) {
    const Hazard& h = GetParam();
    auto tl = dir.path() / "hazard.json";
    std::ofstream(tl) << json::array({{{"at", 0.1}, {"do", "move"}, {"object", h.object}, {"position", {0, 0, 30}}}}).dump();
    test::SimRun r = test::runSim(dir.path(), {"--build", "campaign", "--scene", "2", "--static",
                                               "Level_Selection.isLevel_4=true", "--autopilot", "--timeline", tl.string(),
                                               "--seconds", "20", "--dt", "0.04", "--trace", "-", "--watch",
                                               "/Canvas/GameOver_Window", "--watch", "tag:Mines"});
    ASSERT_EQ(r.code, 0) << r.err;
    json over = r.firstActive("/Canvas/GameOver_Window");
    ASSERT_FALSE(over.is_null()) << r.out;
    EXPECT_TRUE(r.ofKind("pref").empty()) << "nothing unlocked";
    EXPECT_EQ(r.ofKind("state").back()["timeScale"], 0.0);
    // At about 12 m/s the truck covers the 27 m to the hazard in a few seconds.
    EXPECT_GT(over["t"].get<double>(), 2.0 + h.delay);
    EXPECT_LT(over["t"].get<double>(), 8.0 + h.delay);
    if (h.delay > 0) {
        // Level 4's one mine disappears at the hit; the game is over 3 s later.
        json gone;
        for (auto& e : r.ofKind("watch"))
            if (e["target"] == "tag:Mines" && e["active"].is_null()) gone = e;
        ASSERT_FALSE(gone.is_null()) << r.out;
        EXPECT_NEAR(over["t"].get<double>() - gone["t"].get<double>(), h.delay, 0.05);
    }
}

INSTANTIATE_TEST_SUITE_P(Level4, HazardOnTheRoad,
                         ::testing::Values(Hazard{"/Levels/L4/Mine1", 3.0}, Hazard{"/Levels/L4/Obstacle1", 0.0}),
                         [](const auto& info) { return info.index == 0 ? std::string("Mine") : std::string("Obstacle"); });

}  // namespace
