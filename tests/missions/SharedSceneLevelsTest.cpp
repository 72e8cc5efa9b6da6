// The level scripts of a scene that holds ten levels: levelactive (the chosen level and its
// task panel shown, the panel hidden 3 s later, level 1 hiding Task1 and Task2, a pause
// stretching the wait, the other levels left as the scene has them) and LevelsSelection (all
// ten hidden first, the chosen one shown with its "Level-N" line), for numbers 0 ... 11.
#include <string>

#include "MissionScenes.h"
#include "missions/LevelsSelection.h"
#include "missions/levelactive.h"
#include "ui/Levels.h"
#include "ui/Levelselection.h"

namespace {

using namespace test::missions;

constexpr int kLevels = 10;

std::string level(int n) { return "/Level" + std::to_string(n); }
std::string task(int n) { return "/Tasks/Task" + std::to_string(n); }

// Ten level groups and, for levelactive, ten task panels. Levels 3 and 7 are active in the
// scene, the rest inactive; every task panel starts inactive except Task2.
Json sharedScene(const std::string& script) {
    Json fields = Json::object();
    Json objects = Json::array();
    Json tasks = Json::array();
    for (int n = 1; n <= kLevels; ++n) {
        fields["Level" + std::to_string(n)] = level(n);
        Json group = cs::object("Level" + std::to_string(n));
        objects.push_back(n == 3 || n == 7 ? group : cs::inactive(group));
        if (script == "levelactive") {
            fields["Task" + std::to_string(n)] = task(n);
            Json panel = cs::object("Task" + std::to_string(n));
            tasks.push_back(n == 2 ? panel : cs::inactive(panel));
        }
    }
    objects.push_back(cs::object("Tasks", {0, 0, 0}, Json::array(), tasks));
    objects.push_back(cs::object("Script", {0, 0, 0}, Json::array({cs::component(script, fields)})));
    return objects;
}

class LevelScript : public MissionTest, public ::testing::WithParamInterface<int> {};

TEST_P(LevelScript, LevelactiveShowsTheChosenLevelAndItsTaskPanelFor3Seconds) {
    int chosen = GetParam();
    Levelselection::levelno = chosen;
    start(sharedScene("levelactive"));
    double t0 = now();
    bool valid = chosen >= 1 && chosen <= kLevels;
    for (int n = 1; n <= kLevels; ++n) {
        bool inScene = n == 3 || n == 7;
        EXPECT_EQ(shown(level(n)), inScene || n == chosen) << "level " << n << " of " << chosen;
        EXPECT_EQ(shown(task(n)), n == 2 || n == chosen) << "task " << n << " of " << chosen;
    }
    runUntil(t0, 2.9);
    if (valid) {
        EXPECT_TRUE(shown(task(chosen)));
    }
    runUntil(t0, 3.02);
    for (int n = 1; n <= kLevels; ++n) {
        // Level 1's routine also hides Task2; without a valid number no routine runs.
        bool stays = n == 2 && chosen != 1 && chosen != 2;
        EXPECT_EQ(shown(task(n)), stays) << "task " << n << " after 3 s, level " << chosen;
    }
    if (valid) {
        EXPECT_TRUE(shown(level(chosen))) << "the level itself stays";
    }
}

TEST_P(LevelScript, LevelsSelectionHidesAllTenThenShowsTheChosenOneAndNamesIt) {
    int chosen = GetParam();
    Levels::levelno = chosen;
    start(sharedScene("LevelsSelection"));
    for (int n = 1; n <= kLevels; ++n) EXPECT_EQ(shown(level(n)), n == chosen) << "level " << n << " of " << chosen;
    int named = 0;
    for (auto& l : log.lines()) named += l.text.rfind("Level-", 0) == 0;
    EXPECT_EQ(named, chosen >= 1 && chosen <= kLevels ? 1 : 0);
    if (chosen >= 1 && chosen <= kLevels) {
        EXPECT_EQ(logCount(eng::LogLevel::Info, "Level-" + std::to_string(chosen)), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Numbers, LevelScript, ::testing::Values(0, 1, 2, 5, 10, 11),
                         [](const auto& info) { return "level" + std::to_string(info.param); });

class LevelactivePause : public MissionTest {};

TEST_F(LevelactivePause, APauseInTheFirst3SecondsKeepsTheTaskPanelUntilTheRestHasPassed) {
    Levelselection::levelno = 4;
    start(sharedScene("levelactive"));
    double t0 = now();
    runUntil(t0, 1.0);
    world.setTimeScale(0);
    frames(300, kDt);  // six seconds of real time, none of game time
    EXPECT_TRUE(shown(task(4)));
    world.setTimeScale(1);
    runUntil(t0, 2.9);
    EXPECT_TRUE(shown(task(4)));
    runUntil(t0, 3.02);
    EXPECT_FALSE(shown(task(4)));
}

TEST_F(LevelactivePause, TheNumberIsReadOnceAtCreation) {
    Levelselection::levelno = 6;
    start(sharedScene("levelactive"));
    Levelselection::levelno = 8;
    comp<levelactive>("/Script").LevelSelection();
    EXPECT_FALSE(shown(level(8)));
    EXPECT_TRUE(shown(level(6)));
}

}  // namespace
