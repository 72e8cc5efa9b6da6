// The autopilot on a level of its own route (no Play_Level on the vehicle), in convoy-sim: a
// shipped vehicle template on a flat ground follows a "Level" route with right-angle bends,
// comes to rest at a stop, holds there until a button shows the object the stop waits for,
// and drives on into a solid goal, with the vehicle's own wheels and input; and lets go when
// its route hides, to follow the next one that shows.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "campaign/CampaignScenes.h"
#include "support/EngineFixture.h"
#include "support/SimProcess.h"

namespace {

using nlohmann::json;
using namespace test::campaign;

struct Point {
    double x, z;
};

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Distance from p to the polyline through the points.
double distanceToRoute(Point p, const std::vector<Point>& route) {
    double best = 1e30;
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
        Point a = route[i], b = route[i + 1];
        double sx = b.x - a.x, sz = b.z - a.z, len2 = sx * sx + sz * sz;
        double t = len2 > 0 ? std::clamp(((p.x - a.x) * sx + (p.z - a.z) * sz) / len2, 0.0, 1.0) : 0.0;
        best = std::min(best, distance(p, {a.x + sx * t, a.z + sz * t}));
    }
    return best;
}

// A route out of the start, a right-angle bend each way, a stop, a bend and the goal.
const std::vector<Point> kRoute{{0, 0}, {0, 35}, {30, 35}, {30, 70}, {0, 85}, {0, 115}};
constexpr int kStop = 3;
// The goal block's near face lies across the route's end, 2 m on.
constexpr double kGoalFace = 117;
// When the button shows the object the stop waits for.
constexpr double kGateOpens = 24;

struct Vehicle {
    const char* templateName;
    // From the vehicle's origin to its front bumper (m).
    double front;
    // How far (m) it may stray from the route's polyline: it rounds the bends by about its
    // turning circle, and the bend after the stop it takes from rest.
    double room;
};

json waypoints(const std::vector<Point>& route) {
    json wp = json::array();
    for (Point p : route) wp.push_back({p.x, 0, p.z});
    return wp;
}

json vehicleObject(const Vehicle& v) {
    json vehicle = tagged(object("Vehicle", {0, 0.6, 0}, json::array({component("Autopilot")})), "Player");
    vehicle["template"] = v.templateName;
    return vehicle;
}

// A root object with a LevelRoute and a solid goal block whose near face lies 2 m past the
// route's end, across it.
json routeObject(const std::string& name, const std::vector<Point>& route, json stopAt, json waitFor) {
    Point end = route.back(), before = route[route.size() - 2];
    double len = distance(end, before), dx = (end.x - before.x) / len, dz = (end.z - before.z) / len;
    double yaw = std::atan2(dx, dz) * 180 / std::numbers::pi;
    json goal = object("Goal", {end.x + 3 * dx, 1, end.z + 3 * dz}, json::array({solid({10, 2, 2})}));
    goal["rotation"] = {0, yaw, 0};
    return object(name, {0, 0, 0},
                  json::array({component("LevelRoute", {{"waypoints", waypoints(route)},
                                                        {"cruiseSpeed", 12},
                                                        {"stopAt", stopAt},
                                                        {"waitFor", waitFor}})}),
                  json::array({goal}));
}

// A button that shows or hides an object, at `across` of the screen's width.
json setActiveButton(const std::string& name, const std::string& target, bool show, double across = 0.5) {
    return object(name, {0, 0, 0},
                  json::array({component("Button", {{"anchorMin", {across, 0.5}},
                                                    {"anchorMax", {across, 0.5}},
                                                    {"size", {100, 50}},
                                                    {"position", {0, 0}},
                                                    {"onClick", {{"object", target},
                                                                 {"component", "GameObject"},
                                                                 {"op", "SetActive"},
                                                                 {"args", {show}}}}})}));
}

json groundObject() { return object("Ground", {0, 0, 0}, json::array({component("TerrainCollider")})); }

// The scene: ground, the vehicle with an autopilot, the route with its stops and the goal, the
// object the first stop waits for (hidden) and a button that shows it.
std::string routeScene(const Vehicle& v, json stopAt, json waitFor) {
    json canvas = object("Canvas", {0, 0, 0}, json::array(), json::array({setActiveButton("Open", "/Gate", true)}));
    return scene(json::array({groundObject(), vehicleObject(v), inactive(object("Gate")),
                              routeObject("Level", kRoute, stopAt, waitFor), canvas}));
}

class RouteUnderAutopilot : public ::testing::TestWithParam<Vehicle> {
protected:
    // Runs the scene for `seconds` with a timeline (by default: the button pressed at
    // kGateOpens); the vehicle's positions, one a second.
    std::vector<std::pair<double, Point>> drive(
        const std::string& sceneText, double seconds,
        json timeline = json::array({{{"at", kGateOpens}, {"do", "press"}, {"binding", "GameObject.SetActive"}}})) {
        namespace fs = std::filesystem;
        for (const char* shared : {"templates", "materials", "meshes", "textures", "sounds", "gui"})
            fs::create_directory_symlink(fs::path(CONVOY_DEFAULT_ASSET_DIR) / shared, dir.path() / shared);
        dir.write("builds/route.json",
                  R"({"name": "route", "scenes": [{"index": 0, "name": "Route", "file": "scenes/route.json"}]})");
        dir.write("scenes/route.json", sceneText);
        auto actions = dir.write("timeline.json", timeline.dump());
        run = test::runSim(dir.path(), {"--assets", dir.path().string(), "--build", "route", "--autopilot",
                                        "--timeline", actions.string(), "--seconds", std::to_string(seconds), "--dt",
                                        "0.04", "--trace", "-", "--watch", "/Vehicle", "--sample", "1"});
        std::vector<std::pair<double, Point>> at;
        for (auto& s : run.ofKind("sample"))
            if (s["target"] == "/Vehicle") at.push_back({s["t"], {s["position"][0], s["position"][2]}});
        return at;
    }

    test::TempDir dir;
    test::SimRun run;
};

TEST_P(RouteUnderAutopilot, StopsWaitsForTheObjectAndDrivesOnIntoTheGoal) {
    const Vehicle& v = GetParam();
    auto at = drive(routeScene(v, {kStop}, {"/Gate"}), 45);
    ASSERT_EQ(run.code, 0) << run.err;
    ASSERT_GE(at.size(), 40u) << run.out;

    const Point stop = kRoute[kStop];
    double arrived = -1;
    for (auto& [t, p] : at) {
        EXPECT_LT(distanceToRoute(p, kRoute), v.room) << "off the route at " << t << " s: " << p.x << ", " << p.z;
        if (arrived < 0 && distance(p, stop) < 1.0) arrived = t;
    }
    ASSERT_GT(arrived, 0) << "never reached the stop\n" << run.out;
    EXPECT_LT(arrived, kGateOpens - 3) << "reached the stop late";

    for (std::size_t i = 1; i < at.size(); ++i) {
        auto [t, p] = at[i];
        if (t > arrived + 1 && t < kGateOpens) {
            EXPECT_LT(distance(p, stop), 1.0) << "left the stop at " << t << " s";
            EXPECT_LT(distance(p, at[i - 1].second), 0.05) << "not at rest at " << t << " s";
        }
    }
    auto afterOpening = [&](double seconds) {
        for (auto& [t, p] : at)
            if (t >= kGateOpens + seconds) return p;
        return at.back().second;
    };
    EXPECT_GT(distance(afterOpening(3), stop), 3.0) << "did not drive on when the object showed";

    // At the goal: at rest with the front against the block, and still there at the end.
    Point end = at.back().second, before = at[at.size() - 5].second;
    EXPECT_NEAR(end.x, kRoute.back().x, 1.0);
    EXPECT_NEAR(end.z + v.front, kGoalFace, 0.3) << "not against the goal";
    EXPECT_LT(distance(end, before), 0.05);
}

TEST_P(RouteUnderAutopilot, AStopWithNothingToWaitForHoldsForGood) {
    // The second stop lies past the end of waitFor, so the vehicle stays there even though the
    // first stop's object shows.
    const Vehicle& v = GetParam();
    auto at = drive(routeScene(v, {1, kStop}, {"/Gate"}), 45);
    ASSERT_EQ(run.code, 0) << run.err;
    ASSERT_FALSE(at.empty()) << run.out;
    const Point first = kRoute[1], second = kRoute[kStop];
    bool waitedAtFirst = false;
    for (auto& [t, p] : at)
        if (t > kGateOpens - 5 && t < kGateOpens) waitedAtFirst = distance(p, first) < 1.0;
    EXPECT_TRUE(waitedAtFirst) << run.out;
    EXPECT_LT(distance(at.back().second, second), 1.0) << at.back().second.x << ", " << at.back().second.z;
    EXPECT_LT(distance(at.back().second, at[at.size() - 5].second), 0.05) << "not held";
}

TEST_P(RouteUnderAutopilot, LetsGoWhenTheRouteHidesAndFollowsTheNextOneThatShows) {
    // The first route leads straight on; it hides on the way, and a second one shows later.
    const Vehicle& v = GetParam();
    const std::vector<Point> straight{{0, 0}, {0, 300}}, detour{{0, 0}, {0, 200}, {30, 200}, {30, 230}};
    std::string text = scene(json::array(
        {groundObject(), vehicleObject(v), routeObject("Level", straight, json::array(), json::array()),
         inactive(routeObject("Detour", detour, json::array(), json::array())),
         object("Canvas", {0, 0, 0}, json::array(),
                json::array({setActiveButton("Hide", "/Level", false, 0.3),
                             setActiveButton("Show", "/Detour", true, 0.7)}))}));
    constexpr double hide = 4, show = 30;
    auto at = drive(text, 60,
                    json::array({{{"at", hide}, {"do", "press"}, {"object", "/Canvas/Hide"}},
                                 {{"at", show}, {"do", "press"}, {"object", "/Canvas/Show"}}}));
    ASSERT_EQ(run.code, 0) << run.err;
    ASSERT_GE(at.size(), 55u) << run.out;

    // Let go, it rolls to a halt on the first route's line well short of the detour's bend.
    std::vector<Point> halted;
    for (auto& [t, p] : at)
        if (t > show - 3 && t < show) halted.push_back(p);
    ASSERT_FALSE(halted.empty());
    EXPECT_NEAR(halted.back().x, 0, 0.5);
    EXPECT_LT(halted.back().z, 160);
    // (With every control let go a truck's tyres still creep some centimetres a second.)
    EXPECT_LT(distance(halted.front(), halted.back()), 0.5) << "still rolling before the detour shows";

    // Then it takes the detour into its goal.
    Point end = at.back().second;
    EXPECT_NEAR(end.x, 30, 1.0);
    EXPECT_NEAR(end.z + v.front, 230 + 2, 0.3) << end.x << ", " << end.z;
}

INSTANTIATE_TEST_SUITE_P(Missions, RouteUnderAutopilot,
                         ::testing::Values(Vehicle{"small_car", 2.0, 2.5}, Vehicle{"army_truck", 3.6, 4.5}),
                         [](const auto& info) { return std::string(info.param.templateName); });

}  // namespace
