// The race starts on a loaded scene: every car held from the first frame, the pictures 3, 2, 1
// and go one second apart with their sounds, nothing moving at 4.5 s and everything released
// at 5 s (for each of the four field sizes), a pause holding the picture, and LapTimer at
// about 5 s at the release and its label's number format.
#include <string>

#include "platform/sdk/physics/PathFollower.h"
#include "platform/sdk/physics/RaceCarController.h"
#include "race/LapTimer.h"
#include "support/EngineFixture.h"
#include "../campaign/CampaignScenes.h"

namespace {

namespace cs = test::campaign;
using cs::Json;

// At this step 50 frames make one second of game time, which the frame counts and the time
// tolerances below rely on.
constexpr double kDt = 0.02;

// cls names the start component put on the player and also becomes the test's name suffix, so it
// must be unique and hold only characters valid there. opponents sets how many cars the scene gets
// and how many must be released.
struct FieldCase {
    const char* cls;
    int opponents;
};

// The player's car "Player" with the controller and the race start, `opponents` path-following
// cars "Opp1".. on a square path "Path", and the four pictures (hidden) with their sounds.
Json raceScene(const FieldCase& k) {
    // Scene paths, not objects: each must match the name of an object added further down.
    Json fields = {{"Count_3", "/C3"}, {"Count_2", "/C2"}, {"Count_1", "/C1"}, {"Go", "/Go"},
                   {"Sound_Three", "/S3"}, {"Sound_Two", "/S2"}, {"Sound_One", "/S1"}, {"Sound_Go", "/SGo"}};
    Json objects = Json::array({cs::object("Ground", {0, 0, 0}, Json::array({cs::component("TerrainCollider")})),
                                cs::object("Path", {0, 0, 0}, Json::array(),
                                           Json::array({cs::object("P1", {0, 0, 0}), cs::object("P2", {0, 0, 60}),
                                                        cs::object("P3", {60, 0, 60}), cs::object("P4", {60, 0, 0})}))});
    // Counts from 1 because the number becomes part of the field name: i = 2 fills Opponent_car2
    // with "/Opp2" and gives that car a startDistance of 20. The different distances keep the cars
    // apart.
    for (int i = 1; i <= k.opponents; ++i) {
        std::string name = "Opp" + std::to_string(i);
        fields["Opponent_car" + std::to_string(i)] = "/" + name;
        objects.push_back(cs::object(name, {0, 0, 0},
                                     Json::array({cs::component("PathFollower", {{"pathGroup", "/Path"},
                                                                                 {"startDistance", 10.0 * i}})})));
    }
    for (const char* p : {"C3", "C2", "C1", "Go"}) objects.push_back(cs::inactive(cs::object(p)));
    // playOnAwake is off so that the play events counted later come from the countdown and not
    // from loading the scene.
    for (const char* s : {"S3", "S2", "S1", "SGo"})
        objects.push_back(cs::object(s, {0, 0, 0}, Json::array({cs::component("AudioSource", {{"playOnAwake", false}, {"clip", "sounds/click.wav"}})})));
    // Added after the loop, since fields must hold the opponents' paths by the time the component
    // is built from it.
    objects.push_back(cs::object("Player", {0, 0.6, -20},
                                 Json::array({cs::component("RaceCarController"), cs::component(k.cls, fields)})));
    objects.push_back(cs::object("Clock", {0, 0, 0}, Json::array({cs::component("LapTimer")})));
    return objects;
}

class RaceStart : public test::EngineTest, public ::testing::WithParamInterface<FieldCase> {
protected:
    RaceStart() { cs::copyAsset(assets.path(), "sounds/click.wav"); }
    void open() {
        loadText(cs::scene(raceScene(GetParam())));
        frames(1, kDt);
    }
    // Steps whole frames and can only go forward, so calls need rising times. The small margin
    // keeps rounding in the summed steps from costing an extra frame. A world clock that stands
    // still would loop here forever.
    void runUntil(double t) {
        while (world.time().time < t - 1e-9) frames(1, kDt);
    }
    bool shown(const std::string& p) { return world.findPath(p)->activeSelf(); }
    // Joins all visible pictures, so two at once would read "C3+C2"; matching a single name
    // therefore also proves that the others are hidden.
    std::string picture() {
        std::string up;
        for (const char* p : {"C3", "C2", "C1", "Go"})
            if (shown(std::string("/") + p)) up += (up.empty() ? "" : "+") + std::string(p);
        return up.empty() ? "none" : up;
    }
    bool playerReleased() { return world.findPath("/Player")->getComponent<RaceCarController>()->enabled(); }
    // Each enabled follower adds 1, so a partial release shows up as a number between 0 and the
    // field size.
    int opponentsReleased() {
        int n = 0;
        for (int i = 1; i <= GetParam().opponents; ++i)
            n += world.findPath("/Opp" + std::to_string(i))->getComponent<PathFollower>()->enabled();
        return n;
    }
    float lapTime() { return world.findPath("/Clock")->getComponent<LapTimer>()->timer; }
};

TEST_P(RaceStart, CountsDownAndReleasesEveryCarAtFiveSeconds) {
    open();
    EXPECT_FALSE(playerReleased());
    EXPECT_EQ(opponentsReleased(), 0);
    struct Step {
        double t;
        const char* picture;
    };
    // Sampled half a second away from each change, 25 frames, so a shift of one frame cannot alter
    // the result.
    for (Step s : {Step{0.5, "none"}, Step{1.5, "C3"}, Step{2.5, "C2"}, Step{3.5, "C1"}, Step{4.5, "Go"}}) {
        runUntil(s.t);
        EXPECT_EQ(picture(), s.picture) << "at " << s.t << " s";
    }
    // At 4.5 s nothing moves.
    EXPECT_FALSE(playerReleased());
    EXPECT_EQ(opponentsReleased(), 0);
    // Taken while the car is held: it must match exactly at 4.9 s, and it is the starting point
    // for the distance check at 6 s.
    eng::Vec3 opp = world.findPath("/Opp1")->transform().position();
    runUntil(4.9);
    EXPECT_EQ(world.findPath("/Opp1")->transform().position(), opp);
    // The scene's first frame (its start) ends at kDt, so the release falls one frame later.
    runUntil(5.0 + kDt);
    EXPECT_EQ(picture(), "none");
    EXPECT_TRUE(playerReleased());
    EXPECT_EQ(opponentsReleased(), GetParam().opponents);
    EXPECT_NEAR(lapTime(), 5.0f, 0.05f);
    runUntil(6.0);
    EXPECT_GT(glm::length(world.findPath("/Opp1")->transform().position() - opp), 0.5f) << "the opponent runs";
    EXPECT_NEAR(lapTime(), 6.0f, 0.05f);
    // Counts over the whole recording, so a sound played twice or at the wrong moment before 6 s
    // would also raise the total.
    int plays = 0;
    for (auto& e : world.audio().recording()->events()) plays += e.kind == "play";
    EXPECT_EQ(plays, 4) << "one sound per picture";
}

TEST_P(RaceStart, APauseHoldsThePictureThatIsUp) {
    open();
    runUntil(2.5);
    ASSERT_EQ(picture(), "C2");
    world.setTimeScale(0);
    // 200 frames are 4 s, more than the 2.5 s left of the countdown, so one that ignored the time
    // scale would have run out by now.
    frames(200, kDt);
    EXPECT_EQ(picture(), "C2");
    EXPECT_NEAR(lapTime(), 2.5f, 0.03f);
    world.setTimeScale(1);
    // One more second takes the countdown from 2.5 s to 3.5 s, the middle of the next picture.
    frames(50, kDt);
    EXPECT_EQ(picture(), "C1");
}

// The class names do not tell the field size: Fourplayer goes with one opponent and FourPlayers
// with four.
INSTANTIATE_TEST_SUITE_P(Fields, RaceStart,
                         ::testing::Values(FieldCase{"Fourplayer", 1}, FieldCase{"TwoPlayer", 2},
                                           FieldCase{"ThreePlayer", 3}, FieldCase{"FourPlayers", 4}),
                         [](const auto& info) { return std::string(info.param.cls); });

TEST(LapTimerLabel, ShortestFormOfUpToSevenDigits) {
    struct Case {
        float seconds;
        const char* text;
    };
    // 123.456789 has more than seven digits and rounds to 123.4568, while 5 and 0.5 gain no
    // trailing zeros.
    for (Case c : {Case{0, "Time : 0"}, Case{5, "Time : 5"}, Case{12.34567f, "Time : 12.34567"},
                   Case{123.456789f, "Time : 123.4568"}, Case{0.5f, "Time : 0.5"}})
        EXPECT_EQ(LapTimer::label(c.seconds), c.text) << c.seconds;
}

}  // namespace
