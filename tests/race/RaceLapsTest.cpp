// RaceLaps on a short square test track, the player's car moved by hand: laps count only over
// the checkpoints in order (a short cut past one counts nothing), the finish comes on during
// the last lap only, the HUD's lap and position, and the result lines with the best time kept
// under "raceBest" and the scene position, only when lower.
#include <string>

#include "platform/core/PrefStore.h"
#include "platform/gui/Text.h"
#include "platform/sdk/physics/PathFollower.h"
#include "race/LapTimer.h"
#include "race/RaceLaps.h"
#include "support/EngineFixture.h"
#include "../campaign/CampaignScenes.h"

namespace {

namespace cs = test::campaign;
using cs::Json;

constexpr double kDt = 0.02;

// A 100 m square: corners (0,-50) (0,50) (100,50) (100,-50); the line at (0,0), checkpoints at
// the middle of the other three sides. One standing opponent marks the curve.
Json lapScene(bool table = false) {
    Json path = cs::object("Path", {0, 0, 0}, Json::array(),
                           Json::array({cs::object("P1", {0, 0, 50}), cs::object("P2", {100, 0, 50}),
                                        cs::object("P3", {100, 0, -50}), cs::object("P4", {0, 0, -50})}));
    Json checkpoints = cs::object("Checkpoints", {0, 0, 0}, Json::array(),
                                  Json::array({cs::object("C0", {0, 0, 0}), cs::object("C1", {50, 0, 50}),
                                               cs::object("C2", {100, 0, 0}), cs::object("C3", {50, 0, -50})}));
    Json laps = cs::component(
        "RaceLaps", {{"laps", 3}, {"checkpoints", {"/Checkpoints/C0", "/Checkpoints/C1", "/Checkpoints/C2", "/Checkpoints/C3"}},
                     {"checkpointRadius", 8}, {"player", "/Player"}, {"opponents", {"/Opp"}}, {"finish", "/Finish"},
                     {"clock", "/Clock"}, {"lapText", "/Lap"}, {"positionText", "/Pos"},
                     {"resultWindow", "/Window"}, {"resultText", "/Window"}});
    Json columns = Json::array();
    if (table) {
        laps["fields"]["resultColumns"] = {"/Window/Place", "/Window/Car", "/Window/Time", "/Window/BestLap"};
        for (const char* name : {"Place", "Car", "Time", "BestLap"})
            columns.push_back(cs::object(name, {0, 0, 0}, Json::array({cs::component("Text")})));
    }
    return Json::array({path, checkpoints, cs::object("Player", {0, 0, -10}),
                        cs::object("Opp", {0, 0, -5}, Json::array({cs::component("PathFollower", {{"pathGroup", "/Path"}})})),
                        cs::object("Finish"), cs::object("Clock", {0, 0, 0}, Json::array({cs::component("LapTimer")})),
                        cs::object("Lap", {0, 0, 0}, Json::array({cs::component("Text")})),
                        cs::object("Pos", {0, 0, 0}, Json::array({cs::component("Text")})),
                        cs::inactive(cs::object("Window", {0, 0, 0}, Json::array({cs::component("Text")}), columns)),
                        cs::object("Race", {0, 0, 0}, Json::array({laps}))});
}

class RaceLapsTest : public test::EngineTest {
protected:
    void open() {
        loadText(cs::scene(lapScene()));
        frames(1, kDt);
        follower().setEnabled(false);  // the opponent stands where it is
    }
    RaceLaps& laps() { return *world.findPath("/Race")->getComponent<RaceLaps>(); }
    PathFollower& follower() { return *world.findPath("/Opp")->getComponent<PathFollower>(); }
    std::string text(const char* path) { return world.findPath(path)->getComponent<eng::Text>()->text; }
    // Puts the player at a point and runs a frame.
    void at(float x, float z) {
        world.findPath("/Player")->transform().setPosition({x, 0, z});
        frames(1, kDt);
    }
    void lap() {
        at(0, 0);
        at(50, 50);
        at(100, 0);
        at(50, -50);
    }
};

TEST_F(RaceLapsTest, CountsLapsOverTheCheckpointsInOrder) {
    open();
    EXPECT_EQ(text("/Lap"), "Lap 1/3");
    EXPECT_EQ(text("/Pos"), "Pos 2/2") << "behind the opponent on the grid";
    lap();
    EXPECT_EQ(laps().lapsDone(), 0);
    EXPECT_EQ(text("/Pos"), "Pos 1/2");
    at(0, 0);
    EXPECT_EQ(laps().lapsDone(), 1);
    EXPECT_EQ(text("/Lap"), "Lap 2/3");

    // A short cut from the first checkpoint straight back to the line counts nothing.
    at(50, 50);
    at(0, 0);
    EXPECT_EQ(laps().lapsDone(), 1);
    EXPECT_EQ(laps().nextCheckpoint(), 2);
    at(100, 0);
    at(50, -50);
    EXPECT_FALSE(world.findPath("/Finish")->activeSelf());
    at(0, 0);
    EXPECT_EQ(laps().lapsDone(), 2);
    EXPECT_EQ(text("/Lap"), "Lap 3/3");
    EXPECT_FALSE(world.findPath("/Finish")->activeSelf()) << "the block would stand where the car is";
    at(50, 50);
    EXPECT_TRUE(world.findPath("/Finish")->activeSelf()) << "on for the last lap";
}

TEST_F(RaceLapsTest, WritesTheResultsAndKeepsTheBestTime) {
    int scene = world.sceneIndex();
    world.prefs().setFloat(RaceLaps::bestKey(scene), 1.0f);
    open();
    for (int i = 0; i < 3; ++i) lap();
    world.findPath("/Clock")->getComponent<LapTimer>()->timer = 5 + 90;  // 90 s after the release
    world.findPath("/Window")->setActive(true);
    frames(1, kDt);
    ASSERT_TRUE(laps().finished());
    ASSERT_EQ(laps().results().size(), 2u);
    EXPECT_EQ(laps().results()[0].name, "You");
    EXPECT_NEAR(laps().results()[0].time, 90.0f, 0.05f);
    EXPECT_LT(laps().results()[1].time, 0.0f) << "the standing opponent has not finished";
    std::string lines = text("/Window");
    EXPECT_NE(lines.find("1. You"), std::string::npos) << lines;
    EXPECT_NE(lines.find("2. Opp   on lap 1/3"), std::string::npos) << lines;
    EXPECT_FLOAT_EQ(world.prefs().getFloat(RaceLaps::bestKey(scene)), 1.0f) << "a slower race keeps the best";
    EXPECT_NE(lines.find("Best time on this track: 0:01.00"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("New best!"), std::string::npos) << lines;
}

TEST_F(RaceLapsTest, AFirstRaceStoresItsTime) {
    int scene = world.sceneIndex();
    open();
    for (int i = 0; i < 3; ++i) lap();
    world.findPath("/Clock")->getComponent<LapTimer>()->timer = 5 + 90;
    world.findPath("/Window")->setActive(true);
    frames(1, kDt);
    EXPECT_NEAR(world.prefs().getFloat(RaceLaps::bestKey(scene)), 90.0f, 0.05f);
    EXPECT_NE(text("/Window").find("   New best!"), std::string::npos) << text("/Window");
}

// The results as a table: a column per field, a line per car in finishing order (a car still
// racing shows the lap it is on), and the window's own text keeps only the best time's line.
TEST_F(RaceLapsTest, WritesTheResultsTableByColumns) {
    int scene = world.sceneIndex();
    world.prefs().setFloat(RaceLaps::bestKey(scene), 100.0f);
    loadText(cs::scene(lapScene(true)));
    frames(1, kDt);
    follower().setEnabled(false);
    for (int i = 0; i < 3; ++i) lap();
    world.findPath("/Clock")->getComponent<LapTimer>()->timer = 5 + 90;
    world.findPath("/Window")->setActive(true);
    frames(1, kDt);
    EXPECT_EQ(text("/Window/Place"), "1.\n2.");
    EXPECT_EQ(text("/Window/Car"), "You\nOpp");
    ASSERT_NEAR(laps().results()[0].time, 90.0f, 0.05f);
    const std::string mine = RaceLaps::formatTime(laps().results()[0].time);
    EXPECT_EQ(text("/Window/Time"), mine + "\non lap 1/3");
    const std::string best = text("/Window/BestLap");
    EXPECT_EQ(best.substr(best.find('\n')), "\n--") << "the standing opponent has no lap";
    EXPECT_EQ(best.substr(0, best.find('\n')), RaceLaps::formatTime(laps().results()[0].bestLap));
    EXPECT_EQ(text("/Window"), "Best time on this track: " + mine + "   New best!");
    EXPECT_NEAR(world.prefs().getFloat(RaceLaps::bestKey(scene)), 90.0f, 0.05f) << "raceBest as before";
}

TEST(RaceLapsFormat, MinutesSecondsAndHundredths) {
    struct Case {
        float seconds;
        const char* text;
    };
    for (Case c : {Case{0, "0:00.00"}, Case{5.5f, "0:05.50"}, Case{83.781f, "1:23.78"}, Case{-1, "--"}})
        EXPECT_EQ(RaceLaps::formatTime(c.seconds), c.text) << c.seconds;
}

}  // namespace
