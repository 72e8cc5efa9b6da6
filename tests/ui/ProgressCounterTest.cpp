// The progress line's drive and clock counts: {left} is the road left along the level's live
// route from where the player's vehicle is (its nearest point, whichever side of the road the
// vehicle is on), rounded up to tens of metres; {clock} is the time the level's clock has left
// before its limit, which pauses do not use up.
#include <string>

#include "platform/gui/Text.h"
#include "UiScenes.h"

namespace {

using namespace test::ui;

constexpr double kDt = 0.02;

// A route of 100 m north, then 50 m east; a player (the object with the Autopilot) at `at`; a
// level clock with a limit of 30 s for level 2 (the scene's level), and the progress line.
Json levelScene(Json at, const std::string& line, bool secondRoute = false) {
    Json route = cs::object("Level", {0, 0, 0},
                            Json::array({cs::component("LevelRoute", {{"waypoints", {{0, 0, 0}, {0, 0, 100}, {50, 0, 100}}}})}));
    Json other = cs::inactive(cs::object("Other", {0, 0, 0},
                                         Json::array({cs::component("LevelRoute", {{"waypoints", {{0, 0, 0}, {0, 0, 400}}}})})));
    Json player = cs::object("Player", at, Json::array({cs::component("Autopilot")}));
    Json clock = cs::component("LevelClock", {{"level", 2}, {"timeLimits", {0, 30}}});
    Json hud = cs::object("HUD", {0, 0, 0}, Json::array({clock}),
                          Json::array({cs::object("Line", {0, 0, 0},
                                                  Json::array({cs::component("Text"),
                                                               cs::component("ProgressCounter",
                                                                             {{"text", "/HUD/Line"}, {"lines", {line}}})}))}));
    Json objects = Json::array({adManager(), route, player, hud});
    if (secondRoute) objects.push_back(other);
    return objects;
}

class ProgressCounterTest : public UiTest {
protected:
    std::string line() { return at("/HUD/Line").getComponent<eng::Text>()->text; }
};

struct LeftCase {
    const char* what;
    eng::Vec3 at;
    const char* line;
};

class RoadLeft : public ProgressCounterTest, public ::testing::WithParamInterface<LeftCase> {};

TEST_P(RoadLeft, CountsTheRouteLeftFromTheNearestPoint) {
    const LeftCase& c = GetParam();
    start(1, levelScene({c.at.x, c.at.y, c.at.z}, "{left} m to go"), kDt);
    EXPECT_EQ(line(), c.line) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RoadLeft,
    ::testing::Values(LeftCase{"at the start", {0, 0, 0}, "150 m to go"},
                      LeftCase{"behind the start", {0, 0, -20}, "150 m to go"},
                      LeftCase{"a little way on: rounded up", {0, 0, 1}, "150 m to go"},
                      LeftCase{"beside the road, 40 m on", {6, 0, 40}, "110 m to go"},
                      LeftCase{"past the bend", {20, 0, 103}, "30 m to go"},
                      LeftCase{"a metre before the end", {49, 0, 100}, "10 m to go"},
                      LeftCase{"at the end", {50, 0, 100}, "0 m to go"},
                      LeftCase{"past the end", {70, 0, 100}, "0 m to go"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(ProgressCounterTest, FollowsThePlayerAndOnlyTheLiveRoute) {
    start(1, levelScene({0, 0, 0}, "{left} m to go", true), kDt);
    EXPECT_EQ(line(), "150 m to go") << "the inactive route counts for nothing";
    at("/Player").transform().setPosition({0, 0, 75});
    frames(1, kDt);
    EXPECT_EQ(line(), "80 m to go");
    at("/Level").setActive(false);
    at("/Other").setActive(true);
    frames(1, kDt);
    EXPECT_EQ(line(), "330 m to go") << "the route shown now";
}

TEST_F(ProgressCounterTest, TheClockCountsDownTheLimitAndStandsInAPause) {
    start(1, levelScene({0, 0, 0}, "{clock} left"), kDt);
    EXPECT_EQ(line(), "0:30 left");
    frames(51, kDt);  // 1.02 s in
    EXPECT_EQ(line(), "0:29 left");
    world.setTimeScale(0);
    frames(500, kDt);
    EXPECT_EQ(line(), "0:29 left") << "a pause uses none of it";
    world.setTimeScale(1);
    frames(1400, kDt);  // 29.02 s in
    EXPECT_EQ(line(), "0:01 left");
}

TEST_F(ProgressCounterTest, WithoutALimitTheClockReadsAsNone) {
    Json objects = levelScene({0, 0, 0}, "{clock} left");
    objects[3]["components"][0]["fields"]["level"] = 1;  // level 1 has no limit
    start(1, objects, kDt);
    EXPECT_EQ(line(), "-- left");
}

}  // namespace
