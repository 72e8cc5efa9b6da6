// The campaign as a player meets it, in convoy-sim on the shipped scenes: a truck that races
// into the drop-off completes the level once, the seated squad leaves the bed as it walks
// off, the hint goes and the result window takes every press, and the window after the last
// level is the finale.
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/EngineFixture.h"
#include "support/SimProcess.h"

namespace {

using nlohmann::json;

std::vector<json> watchOf(const test::SimRun& r, const std::string& target) {
    std::vector<json> out;
    for (auto& e : r.ofKind("watch"))
        if (e["target"] == target) out.push_back(e);
    return out;
}

double when(const test::SimRun& r, const std::string& target, const json& active) {
    for (auto& e : watchOf(r, target))
        if (e["active"] == active) return e["t"].get<double>();
    return -1;
}

bool everShown(const test::SimRun& r, const std::string& target) { return when(r, target, true) >= 0; }

std::string level(int n) { return "/Levels/L" + std::to_string(n); }

// Runs level `n` with `actions` and the watches, for `seconds`.
test::SimRun play(const test::TempDir& dir, int n, const json& actions, const std::vector<std::string>& watches,
                  double seconds) {
    auto tl = dir.path() / "play.json";
    std::ofstream(tl) << actions.dump();
    std::vector<std::string> args = {"--build", "campaign", "--scene", "2", "--static",
                                     "Level_Selection.isLevel_" + std::to_string(n) + "=true", "--static",
                                     "LiveMenu.musicBool=true", "--timeline", tl.string(),
                                     "--seconds", std::to_string(seconds), "--dt", "0.02", "--trace", "-"};
    for (auto& w : watches) args.insert(args.end(), {"--watch", w});
    return test::runSim(dir.path(), args);
}

// Full throttle from the start line: the truck is held at the pick-up, then races on and
// enters the drop-off at speed. One drop-off, one "unLock" write.
TEST(FastDropOff, WritesTheUnlockOnce) {
    test::TempDir dir;
    json actions = json::array({{{"at", 0.1}, {"do", "key"}, {"key", "Up"}, {"held", true}}});
    test::SimRun r = play(dir, 1, actions, {"/Canvas/Level_Complete_Window", "/truck/Drop_army_1"}, 40);
    ASSERT_EQ(r.code, 0) << r.err;
    double arrival = when(r, "/truck/Drop_army_1", true);
    ASSERT_GT(arrival, 0) << r.out;
    EXPECT_NEAR(when(r, "/Canvas/Level_Complete_Window", true) - arrival, 11.0, 0.05);
    auto prefs = r.ofKind("pref");
    ASSERT_EQ(prefs.size(), 3u) << r.out;
    EXPECT_EQ(prefs[0]["key"], "unLock");
    EXPECT_EQ(prefs[0]["value"], 2);
    EXPECT_EQ(prefs[1]["key"], "bestTime1") << "and the first completion's time, in the same frame";
    EXPECT_EQ(prefs[1]["frame"], prefs[0]["frame"]);
    EXPECT_EQ(prefs[2]["key"], "bestLayout1") << "and the layout it was driven on";
    EXPECT_EQ(prefs[2]["frame"], prefs[0]["frame"]);
    int logged = 0;
    for (auto& l : r.ofKind("log")) logged += l["text"] == "set value = 2";
    EXPECT_EQ(logged, 1);
}

struct CompleteCase {
    int level;
    bool finale;
};

class LevelEnd : public ::testing::TestWithParam<CompleteCase> {
protected:
    test::TempDir dir;
};

// The truck is set down in the pick-up and, once the squad is aboard, in the drop-off.
TEST_P(LevelEnd, TheSquadLeavesTheBedAndTheWindowTakesEveryPress) {
    const CompleteCase& c = GetParam();
    const std::string win = "/Canvas/Level_Complete_Window";
    json actions = json::array({{{"at", 0.5}, {"do", "move"}, {"object", "/truck"}, {"to", level(c.level) + "/Cube_Pick"}},
                                {{"at", 12.0}, {"do", "move"}, {"object", "/truck"}, {"to", level(c.level) + "/Cube_Drop"}},
                                // With the window up, the HUD's pause and sound buttons beside it.
                                {{"at", 24.5}, {"do", "press"}, {"object", "/Canvas/HUD/PauseButton"}},
                                {{"at", 24.7}, {"do", "press"}, {"object", "/Canvas/HUD/SoundButton"}}});
    // Then on: Next to the following level, or after the last one the replay from level 1.
    const std::string on = c.finale ? win + "/Box/Replay" : win + "/Box/Next";
    actions.push_back({{"at", 25.0}, {"do", "press"}, {"object", on}});
    const std::string following = level(c.finale ? 1 : c.level + 1);
    std::vector<std::string> watches = {win,
                                        win + "/Box/Next",
                                        win + "/Box/Replay",
                                        win + "/Box/Finale",
                                        "/Canvas/pauseWindow",
                                        "/Canvas/HUD/SoundOff",
                                        "/Canvas/HUD/after_pick",
                                        following};
    for (int i = 1; i <= 5; ++i) {
        watches.push_back("/truck/Drop_army_" + std::to_string(i));
        watches.push_back("/truck/Sitting_Army/Seated_" + std::to_string(i));
    }
    test::SimRun r = play(dir, c.level, actions, watches, 25.6);
    ASSERT_EQ(r.code, 0) << r.err;

    double complete = when(r, win, true);
    ASSERT_GT(complete, 0) << r.out;
    for (int i = 1; i <= 5; ++i) {
        std::string n = std::to_string(i);
        double off = when(r, "/truck/Drop_army_" + n, true);
        ASSERT_GT(off, 0) << n;
        // Seated since boarding, gone from the bed in the frame his walking self appears.
        double seated = when(r, "/truck/Sitting_Army/Seated_" + n, true), left = -1;
        for (auto& e : watchOf(r, "/truck/Sitting_Army/Seated_" + n))
            if (e["active"] == false && e["t"].get<double>() > seated && left < 0) left = e["t"].get<double>();
        EXPECT_GT(seated, 0) << n;
        EXPECT_LT(seated, off) << n;
        EXPECT_NEAR(left, off, 0.025) << n << "\n" << r.out;
    }
    double hint = -1;
    for (auto& e : watchOf(r, "/Canvas/HUD/after_pick"))
        if (e["active"] == false) hint = e["t"].get<double>();
    EXPECT_NEAR(hint, complete, 0.025) << "the hint goes with the completion";

    EXPECT_FALSE(everShown(r, "/Canvas/pauseWindow")) << "the HUD's pause button is covered";
    EXPECT_FALSE(everShown(r, "/Canvas/HUD/SoundOff")) << "and so is its sound button";

    // After the last level: the finale message and a replay in place of Next.
    auto at = [&](const std::string& target, double t) {
        json state = nullptr;
        for (auto& e : watchOf(r, target))
            if (e["t"].get<double>() <= t) state = e["active"];
        return state;
    };
    EXPECT_EQ(at(win + "/Box/Next", 24.9), !c.finale);
    EXPECT_EQ(at(win + "/Box/Replay", 24.9), c.finale);
    EXPECT_EQ(at(win + "/Box/Finale", 24.9), c.finale);
    EXPECT_EQ(at(win, 24.9), true) << "still up after the presses on the HUD";
    EXPECT_EQ(watchOf(r, following).back()["active"], true) << following << " is played next\n" << r.out;
    for (auto& l : r.ofKind("log")) EXPECT_NE(l["level"], "error") << l["text"];
}

INSTANTIATE_TEST_SUITE_P(Campaign, LevelEnd, ::testing::Values(CompleteCase{1, false}, CompleteCase{15, true}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// The autopilot slows for each zone as a player does at its sign, instead of arriving at
// cruise speed and stopping dead.
// By keys it brakes; the touch truck, which drives on by itself, holds the Brake button.
class Arrival : public ::testing::TestWithParam<const char*> {};

TEST_P(Arrival, TheAutopilotRollsIntoEachZoneSlowly) {
    test::TempDir dir;
    test::SimRun r = test::runSim(dir.path(), {"--build", "campaign", "--scene", "2", "--static",
                                               "Level_Selection.isLevel_2=true", "--controls", GetParam(), "--autopilot",
                                               "--seconds", "60", "--dt", "0.02", "--trace", "-", "--watch", "/truck",
                                               "--sample", "0.1", "--watch", "/truck/before_pick/Pick_army_1", "--watch",
                                               "/truck/Drop_army_1"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::pair<double, json>> path;
    for (auto& s : r.ofKind("sample"))
        if (s["target"] == "/truck") path.emplace_back(s["t"].get<double>(), s["position"]);
    auto speedBefore = [&](double t) {
        for (std::size_t i = path.size(); i-- > 1;)
            if (path[i].first <= t) {
                double dx = path[i].second[0].get<double>() - path[i - 1].second[0].get<double>();
                double dz = path[i].second[2].get<double>() - path[i - 1].second[2].get<double>();
                return std::hypot(dx, dz) / (path[i].first - path[i - 1].first);
            }
        return -1.0;
    };
    for (const char* zone : {"/truck/before_pick/Pick_army_1", "/truck/Drop_army_1"}) {
        double at = when(r, zone, true);
        ASSERT_GT(at, 0) << zone << "\n" << r.out;
        double v = speedBefore(at);
        EXPECT_GT(v, 1.0) << zone << ": it still rolls in";
        EXPECT_LT(v, 6.0) << zone << ": not at cruise speed";
    }
}

INSTANTIATE_TEST_SUITE_P(Campaign, Arrival, ::testing::Values("keyboard", "touch"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
