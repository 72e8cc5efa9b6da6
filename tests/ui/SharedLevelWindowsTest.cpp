// The windows and detectors of the levels that share scene 1 (cargo and rescue):
// Gameplaymenu's handlers as a table, its Next with the "Next = " line; completeandfail on the
// real physics ("LevelsCleared" and Levels.levelno, the one-second roll-on, a second finish
// and a fail inside it); LevComplete's order of steps.
#include <algorithm>
#include <functional>
#include <optional>

#include "platform/core/PrefStore.h"
#include "platform/physics/Rigidbody.h"
#include "ui/Gameplaymenu.h"
#include "ui/LevComplete.h"
#include "ui/Levels.h"
#include "ui/completeandfail.h"
#include "UiScenes.h"

namespace {

using namespace test::ui;

constexpr double kDt = 0.02;
constexpr int kLevelScene = 1;

// [SECTION] Gameplaymenu

Json windowScene() {
    Json source = cs::component("AudioSource", {{"clip", kClick}, {"playOnAwake", false}});
    return Json::array({cs::object("Canvas", {0, 0, 0},
                                   Json::array({cs::component("Gameplaymenu", {{"pause", "/Canvas/Pause"}}), source}),
                                   Json::array({cs::inactive(cs::object("Pause"))}))});
}

class GameplaymenuHandlers : public HandlerTable {};

TEST_P(GameplaymenuHandlers, Handler) {
    start(kLevelScene, windowScene());
    world.audio().setListenerPaused(true);
    press(*at("/Canvas").getComponent<Gameplaymenu>(), "/Canvas/Pause");
    // Only resume clears the listener's pause flag.
    EXPECT_EQ(world.audio().listenerPaused(), std::string(GetParam().handler) != "resume");
}

// No handler touches the listener volume; only the pause button clicks.
INSTANTIATE_TEST_SUITE_P(Table, GameplaymenuHandlers,
                         ::testing::Values(HandlerCase{"paused", false, 0, kBefore, true, std::nullopt, 1},
                                           HandlerCase{"resume", true, 1, kBefore, false, std::nullopt, 0},
                                           HandlerCase{"restart", true, 1, kBefore, true, kLevelScene, 0},
                                           HandlerCase{"menu", true, 1, kBefore, true, 0, 0},
                                           HandlerCase{"Next", true, 1, kBefore, true, kLevelScene, 0}),
                         [](const auto& info) { return caseName(info.param); });

struct NextCase {
    int before;
    const char* line;
};

class GameplaymenuNext : public UiTest, public ::testing::WithParamInterface<NextCase> {};

// Past the last level Next still loads scene 1; the last level's complete window covers its
// Next with a Main Menu button, so a player never gets there.
TEST_P(GameplaymenuNext, RaisesTheLevelLogsItAndLoadsSceneOne) {
    start(kLevelScene, windowScene());
    Levels::levelno = GetParam().before;
    world.setTimeScale(0);
    at("/Canvas").getComponent<Gameplaymenu>()->Next();
    EXPECT_EQ(Levels::levelno, GetParam().before + 1);
    EXPECT_TRUE(logged(eng::LogLevel::Info, GetParam().line));
    EXPECT_FLOAT_EQ(world.time().timeScale, 1);
    frames(1);
    EXPECT_EQ(loads, std::vector<int>{1});
}

INSTANTIATE_TEST_SUITE_P(Table, GameplaymenuNext, ::testing::Values(NextCase{3, "Next = 4"}, NextCase{10, "Next = 11"}),
                         [](const auto& info) { return "from" + std::to_string(info.param.before); });

// [SECTION] completeandfail

// A car at the origin carrying the detector, a finish block 4 m ahead tagged "Finished" and,
// 4 m to its right, a block tagged "levelfail" (reached by moving the car beside it).
Json finishScene(const std::string& detector, const std::string& finishTag) {
    Json fields = detector == "completeandfail"
                      ? Json{{"lcomplete", "/UI/Complete"}, {"levelfail", "/UI/Fail"}}
                      : Json{{"levelComplete", "/UI/Complete"}};
    Json ui = Json::array({cs::inactive(cs::object("Complete")), cs::inactive(cs::object("Fail"))});
    return Json::array({cs::object("UI", {0, 0, 0}, Json::array(), ui),
                        cs::tagged(cs::object("Finish", {0, 0, 4}, Json::array({cs::solid({4, 4, 1})})), finishTag),
                        cs::tagged(cs::object("Hazard", {8, 0, 4}, Json::array({cs::solid({4, 4, 1})})), "levelfail"),
                        cs::object("Car", {0, 0, 0},
                                   Json::array({cs::floatingBody(), cs::solid({1, 1, 2}),
                                                cs::component(detector, fields)}))});
}

class Finish : public UiTest {
protected:
    void open(const std::string& detector, const std::string& tag = "Finished") {
        start(kLevelScene, finishScene(detector, tag), kDt);
    }
    eng::Rigidbody& car() { return *at("/Car").getComponent<eng::Rigidbody>(); }
    // Drives the car ahead until it touches what is in front of it (or `frames` run out).
    void driveAhead(int n = 30) {
        car().setVelocity({0, 0, 10});
        for (int i = 0; i < n && !contact(); ++i) frames(1, kDt);
    }
    bool contact() {
        return logged(eng::LogLevel::Info, "Level Completed.!!!") || logged(eng::LogLevel::Info, "level fail");
    }
    // Runs frames while time runs, until the scaled time reaches t (a stop of time ends it).
    void runWhileTimeRuns(double t) {
        for (int i = 0; i < 200 && world.time().time < t - 1e-9 && world.time().timeScale > 0; ++i) frames(1, kDt);
    }
    int count(const std::string& line) {
        int n = 0;
        for (auto& l : log.lines()) n += l.text == line;
        return n;
    }
};

struct ClearCase {
    int levelno;
    std::optional<int> cleared;
    std::optional<int> stored;  // "LevelsCleared" afterwards, nullopt: never written
};

class Clears : public Finish, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(Clears, TheHighestOpenLevelOpensTheNextAndTheLevelNumberStays) {
    const ClearCase& c = GetParam();
    if (c.cleared) world.prefs().setInt("LevelsCleared", *c.cleared);
    Levels::levelno = c.levelno;
    open("completeandfail");
    int writes = 0;
    world.prefs().setWriteListener([&](const std::string& key, const eng::PrefValue&) { writes += key == "LevelsCleared"; });
    driveAhead();
    ASSERT_TRUE(logged(eng::LogLevel::Info, "Level Completed.!!!"));
    EXPECT_TRUE(logged(eng::LogLevel::Info, "level clear no: " + std::to_string(c.cleared.value_or(0))));
    EXPECT_EQ(world.prefs().getInt("LevelsCleared", -1), c.stored.value_or(c.cleared.value_or(-1)));
    EXPECT_EQ(writes, c.stored ? 1 : 0);
    EXPECT_EQ(logged(eng::LogLevel::Info, "prefs"), c.stored.has_value());
    // The number keeps naming the level played: Next and Restart count from it.
    EXPECT_EQ(Levels::levelno, c.levelno);
}

INSTANTIATE_TEST_SUITE_P(Table, Clears,
                         ::testing::Values(ClearCase{3, 3, 4}, ClearCase{3, 5, std::nullopt},
                                           ClearCase{1, std::nullopt, 2}, ClearCase{10, 10, 11}, ClearCase{4, 3, 5}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(Finish, TheCompleteWindowOpensOneSecondAfterTheFinishWithTimeStopped) {
    open("completeandfail");
    driveAhead();
    double finishedAt = world.time().time;
    runWhileTimeRuns(finishedAt + 0.9);
    EXPECT_FALSE(shown("/UI/Complete"));
    EXPECT_FLOAT_EQ(world.time().timeScale, 1) << "time runs on through the roll-on";
    runWhileTimeRuns(finishedAt + 1.1);
    EXPECT_TRUE(shown("/UI/Complete"));
    EXPECT_FLOAT_EQ(world.time().timeScale, 0);
}

TEST_F(Finish, ASecondFinishContactInTheRollOnDoesNothing) {
    world.prefs().setInt("LevelsCleared", 2);
    Levels::levelno = 2;
    open("completeandfail");
    driveAhead();
    double finishedAt = world.time().time;
    // Back off and drive into the finish again within the second.
    car().setVelocity({0, 0, 0});
    at("/Car").transform().setPosition({0, 0, 0});
    frames(2, kDt);
    car().setVelocity({0, 0, 10});
    float closest = 0;
    for (int i = 0; i < 15; ++i) {
        frames(1, kDt);
        closest = std::max(closest, at("/Car").transform().position().z);
    }
    EXPECT_GT(closest, 2.4f) << "the car reached the finish again";
    EXPECT_LT(world.time().time - finishedAt, 1.0);
    EXPECT_EQ(count("Level Completed.!!!"), 1);
    EXPECT_EQ(count("prefs"), 1);
    EXPECT_EQ(world.prefs().getInt("LevelsCleared", -1), 3);
}

TEST_F(Finish, AFailInTheRollOnStopsTimeAtOnceAndTheCompleteWindowWaits) {
    open("completeandfail");
    driveAhead();
    double finishedAt = world.time().time;
    // Beside the hazard, and into it.
    at("/Car").transform().setPosition({8, 0, 0});
    car().setVelocity({0, 0, 10});
    for (int i = 0; i < 30 && !logged(eng::LogLevel::Info, "level fail"); ++i) frames(1, kDt);
    ASSERT_TRUE(logged(eng::LogLevel::Info, "level fail"));
    EXPECT_LT(world.time().time, finishedAt + 1.0);
    EXPECT_TRUE(shown("/UI/Fail"));
    EXPECT_FLOAT_EQ(world.time().timeScale, 0);
    frames(100, kDt);
    EXPECT_FALSE(shown("/UI/Complete")) << "the roll-on waits while time stands still";
    world.setTimeScale(1);
    runWhileTimeRuns(finishedAt + 1.1);
    EXPECT_TRUE(shown("/UI/Complete"));
}

TEST_F(Finish, OtherTagsDoNothing) {
    open("completeandfail", "Finish");
    car().setVelocity({0, 0, 10});
    frames(40, kDt);
    EXPECT_FALSE(shown("/UI/Complete"));
    EXPECT_FALSE(shown("/UI/Fail"));
    EXPECT_FALSE(logged(eng::LogLevel::Info, "Level Completed.!!!"));
    EXPECT_EQ(world.prefs().getInt("LevelsCleared", -1), -1);
}

// [SECTION] LevComplete

}  // namespace

// Calls back when its object is activated: what the world looked like as the window opened.
class OpenProbe : public eng::Component {
    CONVOY_COMPONENT(OpenProbe)
public:
    static inline std::function<void()> opened;

private:
    void onEnabled() override {
        if (opened) opened();
    }
};

CONVOY_REGISTER(OpenProbe) {}

namespace {

// Time stops, then the line is logged, then the window opens; the store is not touched.
TEST_F(Finish, LevCompleteStopsTimeLogsThenOpensTheWindow) {
    open("LevComplete", "levelend");
    at("/UI/Complete").addComponent<OpenProbe>();
    int logsAtOpen = -1;
    float scaleAtOpen = -1;
    OpenProbe::opened = [&] {
        logsAtOpen = count("level Complete");
        scaleAtOpen = world.time().timeScale;
    };
    int writes = 0;
    world.prefs().setWriteListener([&](const std::string&, const eng::PrefValue&) { ++writes; });
    car().setVelocity({0, 0, 10});
    for (int i = 0; i < 30 && !shown("/UI/Complete"); ++i) frames(1, kDt);
    OpenProbe::opened = nullptr;
    ASSERT_TRUE(shown("/UI/Complete"));
    EXPECT_EQ(logsAtOpen, 1);
    EXPECT_FLOAT_EQ(scaleAtOpen, 0);
    EXPECT_EQ(writes, 0);
}

}  // namespace
