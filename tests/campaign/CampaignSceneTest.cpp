// The shipped campaign scenes around the mission itself: the camp at the drop-off, the base's
// soldiers, the wrecks beside the road and the sound switches, played in convoy-sim with the
// real frame loop, physics and scene files.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/EngineFixture.h"
#include "support/SimProcess.h"

namespace {

using nlohmann::json;

std::vector<std::string> levelArgs(int n, double seconds) {
    return {"--build", "campaign", "--scene", "2", "--static", "Level_Selection.isLevel_" + std::to_string(n) + "=true",
            "--autopilot", "--seconds", std::to_string(seconds), "--dt", "0.04", "--trace", "-"};
}

// The watch events of one target, in order.
std::vector<json> watchOf(const test::SimRun& r, const std::string& target) {
    std::vector<json> out;
    for (auto& e : r.ofKind("watch"))
        if (e["target"] == target) out.push_back(e);
    return out;
}

// The time of the first watch event of a target whose "active" equals `active` (true, false,
// or null for gone), or -1.
double when(const test::SimRun& r, const std::string& target, const json& active) {
    for (auto& e : watchOf(r, target))
        if (e["active"] == active) return e["t"].get<double>();
    return -1;
}

struct DropOffCase {
    int level;
    bool relief;  // the level has the "drop" trigger that wakes the camp's relief squad
};

class DropOff : public ::testing::TestWithParam<DropOffCase> {
protected:
    test::TempDir dir;
};

TEST_P(DropOff, TheSquadWalksIntoTheCampAndTheReliefBoardsBeforeTheLevelEnds) {
    const DropOffCase& c = GetParam();
    auto args = levelArgs(c.level, 40 + 5 * c.level);
    for (int i = 1; i <= 5; ++i) {
        std::string n = std::to_string(i);
        for (const std::string& path : {"/truck/Relief_" + n, "/truck/Drop_army_" + n, "/truck/Drop_army_" + n + "/Soldier"})
            args.insert(args.end(), {"--watch", path});
    }
    args.insert(args.end(), {"--watch", "/Canvas/Level_Complete_Window"});
    test::SimRun r = test::runSim(dir.path(), args);
    ASSERT_EQ(r.code, 0) << r.err;

    double complete = when(r, "/Canvas/Level_Complete_Window", true);
    double arrival = when(r, "/truck/Drop_army_1", true);
    ASSERT_GT(complete, 0) << r.out;
    ASSERT_GT(arrival, 0) << r.out;
    EXPECT_NEAR(complete - arrival, 11.0, 0.1);

    for (int i = 1; i <= 5; ++i) {
        std::string leaving = "/truck/Drop_army_" + std::to_string(i);
        // Shown one a second at the right door; the soldier in it walks into the camp and is
        // gone before the window comes up, while the object Play_Level shows stays.
        EXPECT_NEAR(when(r, leaving, true) - arrival, i - 1, 0.1) << leaving;
        double gone = when(r, leaving + "/Soldier", nullptr);
        EXPECT_GT(gone, when(r, leaving, true)) << leaving << " never reached the camp\n" << r.out;
        EXPECT_LT(gone, complete) << leaving;
        EXPECT_LT(when(r, leaving, nullptr), 0) << leaving << " itself stays";

        std::string relief = "/truck/Relief_" + std::to_string(i);
        if (c.relief) {
            // Woken by the drop-off's "drop" trigger in the frame the truck arrives; aboard
            // (inactive, a child of the truck) before the level ends.
            EXPECT_NEAR(when(r, relief, true), arrival, 0.05) << relief;
            double boarded = -1;
            for (auto& e : watchOf(r, relief))
                if (e["active"] == false && e["t"].get<double>() > arrival) boarded = e["t"].get<double>();
            EXPECT_GT(boarded, arrival) << relief << " did not board\n" << r.out;
            EXPECT_LT(boarded, complete) << relief;
        } else {
            EXPECT_LT(when(r, relief, true), 0) << relief << " has no drop trigger to wake it";
        }
    }
    for (auto& l : r.ofKind("log")) EXPECT_NE(l["level"], "error") << l["text"];
    // Only the chassis enters the level triggers: one pick-up, one drop-off, one unlock write
    // (beside the level's first best time).
    std::vector<nlohmann::json> prefs;
    for (auto& p : r.ofKind("pref"))
        if (p["key"] != "bestTime" + std::to_string(c.level) && p["key"] != "bestLayout" + std::to_string(c.level))
            prefs.push_back(p);
    ASSERT_EQ(prefs.size(), 1u) << r.out;
    EXPECT_EQ(prefs[0]["value"], c.level + 1);
}

INSTANTIATE_TEST_SUITE_P(Campaign, DropOff, ::testing::Values(DropOffCase{2, false}, DropOffCase{3, true}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST(BaseAndRoadside, TheBasesSoldiersClimbAboardAndPassedWrecksClearAway) {
    test::TempDir dir;
    auto args = levelArgs(6, 30);
    for (const char* t : {"/Levels/L6/Scout1", "/Levels/L6/Scout2", "/Levels/L6/Wreck1", "/Levels/L6/Range/Trooper1",
                          "/truck"})
        args.insert(args.end(), {"--watch", t});
    args.insert(args.end(), {"--sample", "1"});
    test::SimRun r = test::runSim(dir.path(), args);
    ASSERT_EQ(r.code, 0) << r.err;

    // The two soldiers walk up the road to the truck and are gone when it reaches them, in the
    // first seconds of the drive.
    for (const char* scout : {"/Levels/L6/Scout1", "/Levels/L6/Scout2"}) {
        double gone = when(r, scout, nullptr);
        EXPECT_GT(gone, 1.0) << scout;
        EXPECT_LT(gone, 8.0) << scout << "\n" << r.out;
    }
    // The first wreck stands beside the second stretch of road; it goes 6 s after the driving
    // camera has left it behind, and not before the truck has passed it.
    double wreckGone = when(r, "/Levels/L6/Wreck1", nullptr);
    ASSERT_GT(wreckGone, 0) << r.out;
    double passedAt = -1;
    for (auto& s : r.ofKind("sample"))
        if (s["target"] == "/truck" && passedAt < 0 && s["position"][2].get<double>() > 75)
            passedAt = s["t"].get<double>();
    ASSERT_GT(passedAt, 0);
    EXPECT_GT(wreckGone, passedAt + 6.0 - 1.0);
    // The base's range is never seen leaving the view from the start line within the watch:
    // its troopers have no clean-up and stay.
    EXPECT_LT(when(r, "/Levels/L6/Range/Trooper1", nullptr), 0);
}

struct SwitchCase {
    const char* name;
    std::vector<std::string> scene;  // convoy-sim arguments that open the screen
    std::string on, off;             // the speaker button and the sound-off object
};

class SoundSwitch : public ::testing::TestWithParam<SwitchCase> {
protected:
    test::TempDir dir;
};

TEST_P(SoundSwitch, PressingTheSpeakerPausesAllAudioAndPressingAgainResumesIt) {
    const SwitchCase& c = GetParam();
    auto tl = dir.path() / "switch.json";
    std::ofstream(tl) << json::array({{{"at", 1.0}, {"do", "press"}, {"object", c.on}},
                                      {{"at", 2.0}, {"do", "press"}, {"object", c.off}}})
                             .dump();
    auto args = c.scene;
    args.insert(args.end(), {"--timeline", tl.string(), "--seconds", "3", "--dt", "0.04", "--trace", "-", "--watch",
                             c.off});
    test::SimRun r = test::runSim(dir.path(), args);
    ASSERT_EQ(r.code, 0) << r.err;

    std::vector<std::pair<double, bool>> pauses;
    for (auto& s : r.ofKind("state")) pauses.emplace_back(s["t"].get<double>(), s["pause"].get<bool>());
    ASSERT_FALSE(pauses.empty());
    EXPECT_FALSE(pauses.front().second) << "audio runs at start";
    bool paused = false, resumed = false;
    for (auto& [t, p] : pauses) {
        if (p && t >= 1.0 && t < 1.2) paused = true;
        if (paused && !p && t >= 2.0 && t < 2.2) resumed = true;
    }
    EXPECT_TRUE(paused) << r.out;
    EXPECT_TRUE(resumed) << r.out;
    double shown = when(r, c.off, true);
    EXPECT_GE(shown, 1.0);
    EXPECT_LT(shown, 1.2) << "shown by the press (released on the next frame)";
    EXPECT_FALSE(watchOf(r, c.off).back()["active"].get<bool>());
}

INSTANTIATE_TEST_SUITE_P(
    Campaign, SoundSwitch,
    ::testing::Values(SwitchCase{"LevelHud",
                                 {"--build", "campaign", "--scene", "2", "--static", "Level_Selection.isLevel_1=true",
                                  "--static", "LiveMenu.musicBool=true"},
                                 "/Canvas/HUD/SoundButton",
                                 "/Canvas/HUD/SoundOff"},
                      SwitchCase{"LevelSelection",
                                 {"--build", "campaign", "--scene", "1", "--static", "LiveMenu.musicBool=true"},
                                 "/Canvas/SoundButton",
                                 "/Canvas/SoundOff"}),
    [](const auto& info) { return std::string(info.param.name); });

// With the music turned off on the main menu, each screen opens silent and its speaker shows
// "off"; pressing it brings the sound back, stores the setting, and the picture shows "on".
TEST_P(SoundSwitch, WithTheMusicOffTheSpeakerShowsOffUntilPressed) {
    const SwitchCase& c = GetParam();
    auto tl = dir.path() / "switch.json";
    std::ofstream(tl) << json::array({{{"at", 1.0}, {"do", "press"}, {"object", c.off}}}).dump();
    auto args = c.scene;
    args.back() = "LiveMenu.musicBool=false";
    args.insert(args.end(), {"--timeline", tl.string(), "--seconds", "2", "--dt", "0.04", "--trace", "-", "--watch",
                             c.off});
    test::SimRun r = test::runSim(dir.path(), args);
    ASSERT_EQ(r.code, 0) << r.err;
    auto states = r.ofKind("state");
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front()["volume"], 0.0) << "silent from the start";
    EXPECT_EQ(watchOf(r, c.off).front()["active"], true) << "and the speaker says so\n" << r.out;
    EXPECT_LT(when(r, c.off, false), 1.2);
    EXPECT_GE(when(r, c.off, false), 1.0);
    EXPECT_EQ(states.back()["volume"], 1.0) << "the press turned the sound on";
    EXPECT_FALSE(states.back()["pause"].get<bool>());
    bool stored = false;
    for (auto& p : r.ofKind("pref"))
        if (p["key"] == "val" && p["value"] == 0) stored = true;
    EXPECT_TRUE(stored) << r.out;
}

}  // namespace
