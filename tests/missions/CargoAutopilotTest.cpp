// The autopilot delivers every level of the shipped cargo build in convoy-sim: the shared level
// scene with the level chosen in Levels.levelno, the truck's own wheels and keys, the level's
// completeandfail and windows. Each level starts with "LevelsCleared" naming it as the highest
// open level, so its delivery opens the next one; the complete window's Next and Play Again,
// pressed as a player would, lead to the following level and to the same one.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/EngineFixture.h"
#include "support/SimProcess.h"

namespace {

using nlohmann::json;

struct Level {
    int n;
    // Simulated seconds the run gets: the drive, the one-second roll-on and some slack.
    int seconds;
};

std::vector<std::string> logs(const test::SimRun& r) {
    std::vector<std::string> out;
    for (auto& e : r.ofKind("log")) out.push_back(e["text"]);
    return out;
}

test::SimRun deliver(const test::TempDir& dir, int n, int seconds, int cleared, const std::string& timeline = "") {
    std::vector<std::string> args{"--build", "cargo", "--scene", "1", "--autopilot", "--static",
                                  "Levels.levelno=" + std::to_string(n), "--pref",
                                  "LevelsCleared=" + std::to_string(cleared), "--seconds", std::to_string(seconds),
                                  "--dt", "0.04", "--trace", "-", "--watch", "/Canvas/CompleteWindow", "--watch",
                                  "/Canvas/FailWindow"};
    if (!timeline.empty()) {
        args.push_back("--timeline");
        args.push_back(dir.write("timeline.json", timeline).string());
    }
    return test::runSim(dir.path(), args);
}

class DeliveryUnderAutopilot : public ::testing::TestWithParam<Level> {
protected:
    test::TempDir dir;
};

TEST_P(DeliveryUnderAutopilot, DeliversTheLoadAndOpensTheNextLevel) {
    const Level& level = GetParam();
    auto r = deliver(dir, level.n, level.seconds, level.n);
    ASSERT_EQ(r.code, 0) << r.err;
    auto lines = logs(r);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Level-" + std::to_string(level.n));
    EXPECT_TRUE(r.firstActive("/Canvas/FailWindow").is_null()) << "level " << level.n << " failed\n" << r.out;
    ASSERT_FALSE(r.firstActive("/Canvas/CompleteWindow").is_null()) << "level " << level.n << " not delivered\n"
                                                                     << r.out;
    auto end = r.ofKind("end");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0]["prefs"]["LevelsCleared"], level.n + 1);
}

INSTANTIATE_TEST_SUITE_P(Cargo, DeliveryUnderAutopilot,
                         ::testing::Values(Level{1, 16}, Level{2, 18}, Level{3, 19}, Level{4, 21}, Level{5, 23},
                                           Level{6, 25}, Level{7, 26}, Level{8, 29}, Level{9, 30}, Level{10, 32}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.n); });

// After the delivery of level 3 (a first clear, then a replay below the stored progress), the
// complete window's buttons lead on: Next to level 4, Play Again to level 3.
struct Button {
    const char* binding;
    int cleared;  // "LevelsCleared" before the run
    int shows;    // the level shown after the press
};

class CompleteWindowButtons : public ::testing::TestWithParam<Button> {
protected:
    test::TempDir dir;
};

TEST_P(CompleteWindowButtons, LeadToTheLevelAPlayerExpects) {
    const Button& b = GetParam();
    // Level 3's window is up by 17 s of unscaled time.
    json timeline = json::array({{{"at", 18}, {"do", "press"}, {"binding", b.binding}}});
    auto r = deliver(dir, 3, 19, b.cleared, timeline.dump());
    ASSERT_EQ(r.code, 0) << r.err;
    auto lines = logs(r);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Level-3");
    // The press reloads scene 1, whose level script names the level it shows.
    ASSERT_EQ(r.ofKind("scene").size(), 2u) << r.out;
    EXPECT_EQ(r.ofKind("scene")[1]["index"], 1);
    EXPECT_EQ(lines.back(), "Level-" + std::to_string(b.shows)) << r.out;
    EXPECT_EQ(r.ofKind("end")[0]["prefs"]["LevelsCleared"], std::max(b.cleared, 4));
}

INSTANTIATE_TEST_SUITE_P(Cargo, CompleteWindowButtons,
                         ::testing::Values(Button{"Gameplaymenu.Next", 3, 4}, Button{"Gameplaymenu.restart", 3, 3},
                                           Button{"Gameplaymenu.Next", 6, 4}, Button{"Gameplaymenu.restart", 6, 3}),
                         [](const auto& info) {
                             return std::string(info.param.shows == 4 ? "Next" : "Restart") +
                                    (info.param.cleared == 3 ? "AfterAFirstClear" : "AfterAReplay");
                         });

// The last level's complete window says the game is complete, and its Next button is covered
// by a Main Menu button that takes the press: the player lands on the menu, not in an empty
// level.
TEST(CargoLastLevel, NextGoesToTheMenu) {
    test::TempDir dir;
    json timeline = json::array({{{"at", 31}, {"do", "press"}, {"binding", "Gameplaymenu.Next"}}});
    auto r = deliver(dir, 10, 32, 10, timeline.dump());
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<int> loads;
    for (auto& e : r.ofKind("scene")) loads.push_back(e["index"]);
    EXPECT_EQ(loads.back(), 0) << r.out;
    for (const auto& line : logs(r)) EXPECT_EQ(line.rfind("Next = ", 0), std::string::npos) << line;
}

}  // namespace
