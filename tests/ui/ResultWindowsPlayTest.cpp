// The HUD's progress line and the result windows in real headless runs of the shipped games
// (convoy-sim, the autopilot driving): the progress line goes through the level's steps and
// counts as it is played; a completed level stores its time as "bestTime<N>" in the frame its
// complete window comes up and the window tells that time as a new best; a hazard put in the
// vehicle's way fails the level with a window that names it.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/EngineFixture.h"
#include "support/SimProcess.h"

namespace {

using nlohmann::json;

struct Game {
    const char* name;
    std::vector<std::string> args;  // build, scene and the level's choice
    int level;                      // the level number the player sees
    int seconds;
    const char* progress;           // the progress line's text, or nullptr
    std::vector<std::string> lines;  // lines it shows, in this order (others may come between)
    const char* complete = "/Canvas/CompleteWindow";
    bool metres = false;  // the first number of each line is the metres left, which only fall as it drives on
};
void PrintTo(const Game& g, std::ostream* os) { *os << g.name; }

std::vector<std::string> valuesOf(const test::SimRun& r, const std::string& target) {
    std::vector<std::string> out;
    for (auto& e : r.ofKind("value"))
        if (e["target"] == target && e["value"].is_string()) out.push_back(e["value"]);
    return out;
}

class PlayedLevel : public ::testing::TestWithParam<Game> {
protected:
    test::TempDir dir;
};

TEST_P(PlayedLevel, ShowsItsProgressAndStoresItsTimeAsTheBest) {
    const Game& g = GetParam();
    const std::string result = std::string(g.complete) + "/Box/Result:Text.text";
    std::vector<std::string> args = g.args;
    args.insert(args.end(), {"--autopilot", "--seconds", std::to_string(g.seconds), "--dt", "0.04", "--trace", "-",
                             "--watch", g.complete, "--value", result});
    if (g.progress) args.insert(args.end(), {"--value", g.progress});
    test::SimRun r = test::runSim(dir.path(), args);
    ASSERT_EQ(r.code, 0) << r.err;
    json complete = r.firstActive(g.complete);
    ASSERT_FALSE(complete.is_null()) << g.name << " not completed\n" << r.out;

    if (g.progress) {
        std::vector<std::string> shown = valuesOf(r, g.progress);
        std::size_t at = 0;
        for (const std::string& want : g.lines) {
            while (at < shown.size() && shown[at] != want) ++at;
            EXPECT_LT(at, shown.size()) << g.name << ": never showed \"" << want << "\" (in order)\n"
                                        << test::joined(shown);
        }
        // and never goes back to a step it has passed
        int last = -1;
        for (const std::string& v : shown)
            for (int i = 0; i < static_cast<int>(g.lines.size()); ++i)
                if (g.lines[static_cast<std::size_t>(i)] == v) {
                    EXPECT_GE(i, last) << g.name << ": went back to \"" << v << "\"\n" << test::joined(shown);
                    last = std::max(last, i);
                }
        if (g.metres) {
            int before = -1, first = -1;
            for (const std::string& v : shown) {
                const std::size_t digit = v.find_first_of("0123456789");
                if (digit == std::string::npos) continue;
                const int m = std::stoi(v.substr(digit));
                if (first < 0) first = m;
                if (before >= 0) {
                    EXPECT_LE(m, before) << g.name << ": the road left grew\n" << test::joined(shown);
                }
                before = m;
            }
            EXPECT_GT(first, 100) << g.name << "\n" << test::joined(shown);
        }
    }

    const std::string key = "bestTime" + std::to_string(g.level);
    json written;
    for (auto& p : r.ofKind("pref"))
        if (p["key"] == key) written = p;
    ASSERT_FALSE(written.is_null()) << g.name << ": no " << key << "\n" << r.out;
    EXPECT_EQ(written["frame"], complete["frame"]) << g.name;
    const int centis = written["value"].get<int>();
    EXPECT_GT(centis, 500) << g.name;
    std::vector<std::string> told = valuesOf(r, result);
    ASSERT_FALSE(told.empty()) << g.name;
    char clock[32];
    std::snprintf(clock, sizeof clock, "Time %d:%02d.%02d", centis / 6000, centis / 100 % 60, centis % 100);
    EXPECT_EQ(told.back().rfind(clock, 0), 0u) << g.name << ": " << told.back();
    EXPECT_NE(told.back().find("New best!"), std::string::npos) << told.back();
}

using S = std::vector<std::string>;
const char* const kLine = "/Canvas/HUD/Progress/Text:Text.text";

INSTANTIATE_TEST_SUITE_P(
    Games, PlayedLevel,
    ::testing::Values(
        Game{"campaign", {"--build", "campaign", "--scene", "2", "--static", "Level_Selection.isLevel_1=true"}, 1, 45,
             kLine,
             S{"Drive to the squad's gate", "Squad boarding 1/5: wait at the gate", "Squad boarding 3/5: wait at the gate",
               "Squad boarding 5/5: wait at the gate", "Squad on board: drive to the camp",
               "Squad leaving 1/5: wait at the camp", "Squad leaving 5/5: wait at the camp"},
             "/Canvas/Level_Complete_Window"},
        Game{"missions_road", {"--build", "missions", "--scene", "1"}, 1, 32, kLine,
             S{"Road laid 0/9: drive over the markers", "Road laid 1/9: drive over the markers",
               "Road laid 4/9: drive over the markers", "Road laid 9/9: drive into the end block"}},
        Game{"missions_animals", {"--build", "missions", "--scene", "4"}, 4, 38, kLine,
             S{"Drive to the rescue pool and wait there", "Turtles aboard 4/4: take them to the sea",
               "Turtles in the sea 4/4"}},
        Game{"missions_parking", {"--build", "missions", "--scene", "7"}, 7, 32, kLine,
             S{"Life 150/150: follow the glowing cubes", "Life 150/150: drive to the flag"}},
        Game{"rally", {"--build", "rally", "--scene", "1"}, 1, 27, kLine,
             S{"Gates 0/4", "Gates 1/4", "Gates 2/4", "Gates 4/4: finish!"}},
        Game{"cargo", {"--build", "cargo", "--scene", "1", "--static", "Levels.levelno=2"}, 2, 18, kLine,
             S{"Crates on board: 50 m to the drop-off", "Crates on board: 10 m to the drop-off"}, "/Canvas/CompleteWindow", true},
        Game{"rescue", {"--build", "rescue", "--scene", "1", "--static", "Levelselection.levelno=2"}, 2, 24, kLine,
             S{}, "/Canvas/CompleteWindow", true},
        Game{"garage", {"--build", "garage", "--scene", "2", "--static", "levels.CarSelect=1"}, 2, 26, kLine,
             S{"50 m to the finish", "10 m to the finish"}, "/Canvas/CompleteWindow", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A rally stage run against a best time already stored (by an earlier session): a faster
// stored time stays and the window names it; a slower one gives way to the run's. A time stored
// for another layout of the stage (its route changed since) gives way even when faster, and the
// window tells it as the old layout's.
struct Stored {
    const char* name;
    int stored;      // centiseconds under bestTime1 before the run
    bool replaced;
    const char* layout = nullptr;  // bestLayout1 before the run; nullptr: none (an older store)
};
void PrintTo(const Stored& c, std::ostream* os) { *os << c.name; }

class StoredBest : public ::testing::TestWithParam<Stored> {
protected:
    test::TempDir dir;
};

TEST_P(StoredBest, OnlyAFasterRunReplacesIt) {
    const Stored& c = GetParam();
    const std::string result = "/Canvas/CompleteWindow/Box/Result:Text.text";
    std::vector<std::string> args{"--build", "rally", "--scene", "1", "--autopilot", "--pref",
                                  "bestTime1=" + std::to_string(c.stored), "--seconds", "27", "--dt",
                                  "0.04", "--trace", "-", "--value", result};
    if (c.layout) args.insert(args.end(), {"--pref", std::string("bestLayout1=s:") + c.layout});
    test::SimRun r = test::runSim(dir.path(), args);
    ASSERT_EQ(r.code, 0) << r.err;
    int writes = 0;
    for (auto& p : r.ofKind("pref")) writes += p["key"] == "bestTime1" && p["frame"] != 0;
    EXPECT_EQ(writes, c.replaced ? 1 : 0) << c.name;
    auto end = r.ofKind("end");
    ASSERT_EQ(end.size(), 1u);
    const int kept = end[0]["prefs"]["bestTime1"].get<int>();
    if (c.layout) {
        EXPECT_GT(kept, c.stored) << c.name << ": the run's slower time replaced the old layout's";
        EXPECT_NE(end[0]["prefs"]["bestLayout1"], c.layout) << c.name << ": the stage's layout now";
    } else if (c.replaced) {
        EXPECT_LT(kept, c.stored) << c.name;
    } else {
        EXPECT_EQ(kept, c.stored) << c.name;
    }
    std::vector<std::string> told = valuesOf(r, result);
    ASSERT_FALSE(told.empty()) << c.name;
    char was[32];
    std::snprintf(was, sizeof was, "%d:%02d.%02d", c.stored / 6000, c.stored / 100 % 60, c.stored % 100);
    const std::string want = c.layout     ? std::string("Best ") + was + " (old layout)"
                             : c.replaced ? std::string("New best! (was ") + was + ")"
                                          : std::string("Best ") + was;
    EXPECT_NE(told.back().find(want), std::string::npos) << c.name << ": " << told.back();
}

INSTANTIATE_TEST_SUITE_P(Rally, StoredBest,
                         ::testing::Values(Stored{"faster_stored", 1234, false}, Stored{"slower_stored", 99999, true},
                                           Stored{"faster_stored_on_an_old_layout", 1234, true, "0123456789abcdef"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A hazard of the level moved into the vehicle's way (the hazard is moved, not the vehicle):
// the fail window says what was hit and gives the run's time and best time.
struct Crash {
    const char* name;
    std::vector<std::string> args;
    const char* hazard;
    std::vector<double> at;
    int seconds;
    const char* window;
    const char* reason;  // the first line of the window's result, or "" (another line tells it)
};
void PrintTo(const Crash& c, std::ostream* os) { *os << c.name; }

class CrashedLevel : public ::testing::TestWithParam<Crash> {
protected:
    test::TempDir dir;
};

TEST_P(CrashedLevel, TheFailWindowNamesWhatWasHit) {
    const Crash& c = GetParam();
    auto tl = dir.path() / "hazard.json";
    std::ofstream(tl) << json::array({{{"at", 0.1}, {"do", "move"}, {"object", c.hazard}, {"position", c.at}}}).dump();
    const std::string result = std::string(c.window) + "/Box/Result:Text.text";
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--autopilot", "--timeline", tl.string(), "--seconds", std::to_string(c.seconds), "--dt",
                             "0.04", "--trace", "-", "--watch", c.window, "--value", result});
    test::SimRun r = test::runSim(dir.path(), args);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_FALSE(r.firstActive(c.window).is_null()) << c.name << " did not fail\n" << r.out;
    std::vector<std::string> told = valuesOf(r, result);
    ASSERT_FALSE(told.empty()) << c.name;
    const std::string& line = told.back();
    if (*c.reason) {
        EXPECT_EQ(line.substr(0, line.find('\n')), c.reason) << c.name << ": " << line;
    }
    EXPECT_NE(line.find("Time 0:0"), std::string::npos) << c.name << ": " << line;
    EXPECT_NE(line.find("No best time yet"), std::string::npos) << c.name << ": " << line;
    for (auto& p : r.ofKind("pref")) EXPECT_NE(p["key"].get<std::string>().rfind("bestTime", 0), 0u) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Games, CrashedLevel,
    ::testing::Values(
        Crash{"campaign", {"--build", "campaign", "--scene", "2", "--static", "Level_Selection.isLevel_4=true"},
              "/Levels/L4/Obstacle1", {0, 0, 30}, 20, "/Canvas/GameOver_Window", ""},
        Crash{"missions", {"--build", "missions", "--scene", "1"}, "/Level/Barrel1", {0, 0, 22}, 15,
              "/Canvas/FailWindow", "You hit a barrel."},
        Crash{"rally", {"--build", "rally", "--scene", "2"}, "/Level/FailZones/Lake1", {0, 0, 40}, 15,
              "/Canvas/FailWindow", "You drove into the lake."},
        Crash{"cargo", {"--build", "cargo", "--scene", "1", "--static", "Levels.levelno=1"}, "/Level1/Hazards/Hazard1",
              {0, 0, 22}, 15, "/Canvas/FailWindow", "The truck hit a rock fall."},
        Crash{"garage", {"--build", "garage", "--scene", "1", "--static", "levels.CarSelect=1"}, "/Level/Hazard1",
              {0, 0, 22}, 15, "/Canvas/FailWindow", "You hit a traffic cone."}),
    [](const auto& info) { return std::string(info.param.name); });

// A rescue whose truck never sets off: the HUD counts the limit down to nothing, and at the
// limit the fail window comes up with the reason and the time, the level stands still and no
// best time is kept.
TEST(TimedOutRescue, TheFailWindowSaysTheTimeRanOut) {
    test::TempDir dir;
    const std::string result = "/Canvas/FailWindow/Box/Result:Text.text";
    test::SimRun r = test::runSim(dir.path(), {"--build", "rescue", "--scene", "1", "--static", "Levelselection.levelno=1",
                                               "--seconds", "47", "--dt", "0.04", "--trace", "-", "--watch",
                                               "/Canvas/FailWindow", "--value", result, "--value", kLine});
    ASSERT_EQ(r.code, 0) << r.err;
    json shown = r.firstActive("/Canvas/FailWindow");
    ASSERT_FALSE(shown.is_null()) << "no fail window\n" << r.out;
    EXPECT_NEAR(shown["t"].get<double>(), 45.0, 0.1) << "level 1's limit is 45 s";
    std::vector<std::string> told = valuesOf(r, result);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), "Time ran out before the truck got there.\nTime 0:45.00   \xC2\xB7   No best time yet");
    std::vector<std::string> clock = valuesOf(r, kLine);
    ASSERT_FALSE(clock.empty());
    auto endsWith = [](const std::string& s, const std::string& end) {
        return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
    };
    const std::string still = clock.back().substr(0, clock.back().find(" m "));
    for (const char* left : {"0:40 left", "0:20 left", "0:01 left"})
        EXPECT_NE(std::find(clock.begin(), clock.end(), still + " m to the flare   \xC2\xB7   " + left), clock.end())
            << left << ", the truck standing where it started\n" << test::joined(clock);
    EXPECT_TRUE(endsWith(clock.back(), "m to the flare   \xC2\xB7   0:00 left")) << clock.back();
    auto states = r.ofKind("state");
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back()["timeScale"], 0.0);
    for (auto& p : r.ofKind("pref")) EXPECT_NE(p["key"].get<std::string>().rfind("bestTime", 0), 0u);
}

}  // namespace
