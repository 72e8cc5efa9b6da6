// The HUD map's projection: where world points land north up and turned with the player, the
// road cut to the map's square, points kept on its edge, and the yaw and screen angles that
// the player's arrow and the target marker turn by.
#include <cmath>

#include <gtest/gtest.h>

#include "ui/MapView.h"

namespace {

using eng::Vec2;
using eng::Vec3;

// A 200-pixel map around (500, 200) showing 50 m to each edge: 2 pixels per metre, around a
// player at (10, 0, 20).
ui::MapView view(float yaw) {
    ui::MapView v;
    v.centre = Vec2(500, 200);
    v.half = 100;
    v.range = 50;
    v.player = Vec3(10, 0, 20);
    v.yaw = yaw;
    return v;
}

struct Projection {
    const char* what;
    float yaw;
    Vec3 world;
    Vec2 screen;
};

class MapProjection : public ::testing::TestWithParam<Projection> {};

TEST_P(MapProjection, PutsTheWorldPointWhereTheDriverSeesIt) {
    const Projection& p = GetParam();
    Vec2 at = view(p.yaw).toScreen(p.world);
    EXPECT_NEAR(at.x, p.screen.x, 1e-3f) << p.what;
    EXPECT_NEAR(at.y, p.screen.y, 1e-3f) << p.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MapProjection,
    ::testing::Values(
        Projection{"the player in the middle", 0, {10, 5, 20}, {500, 200}},
        Projection{"north up: +z runs up", 0, {10, 0, 70}, {500, 100}},
        Projection{"north up: +x runs right", 0, {35, 0, 20}, {550, 200}},
        Projection{"north up: behind the start is down", 0, {10, 0, 0}, {500, 240}},
        Projection{"facing +x: ahead is up", 90, {60, 0, 20}, {500, 100}},
        Projection{"facing +x: north lies to the left", 90, {10, 0, 45}, {450, 200}},
        Projection{"facing -z: north is down", 180, {10, 0, 45}, {500, 250}},
        Projection{"facing 45 degrees right: ahead is up", 45, {10 + 10 * std::sqrt(0.5f), 0, 20 + 10 * std::sqrt(0.5f)},
                   {500, 180}},
        Projection{"facing -x: +x is down", -90, {30, 0, 20}, {500, 240}}));

TEST(MapView, CutsTheRoadToTheSquareAndDropsWhatLiesOutside) {
    ui::MapView v = view(0);  // the square spans x 400 ... 600, y 100 ... 300
    struct Cut {
        Vec2 a, b;
        bool kept;
        Vec2 ca, cb;
    };
    const Cut cuts[] = {
        {{450, 150}, {550, 250}, true, {450, 150}, {550, 250}},  // inside: unchanged
        {{300, 200}, {500, 200}, true, {400, 200}, {500, 200}},  // in from the left
        {{500, 0}, {500, 400}, true, {500, 100}, {500, 300}},    // right across
        {{350, 50}, {650, 350}, true, {400, 100}, {600, 300}},   // corner to corner
        {{300, 50}, {350, 400}, false, {}, {}},                  // beside it
        {{700, 150}, {650, 350}, false, {}, {}},                 // beside it, steep
    };
    for (const Cut& c : cuts) {
        Vec2 a = c.a, b = c.b;
        ASSERT_EQ(v.clip(a, b), c.kept) << c.a.x << "," << c.a.y << " - " << c.b.x << "," << c.b.y;
        if (!c.kept) continue;
        EXPECT_NEAR(a.x, c.ca.x, 1e-3f);
        EXPECT_NEAR(a.y, c.ca.y, 1e-3f);
        EXPECT_NEAR(b.x, c.cb.x, 1e-3f);
        EXPECT_NEAR(b.y, c.cb.y, 1e-3f);
    }
}

TEST(MapView, KeepsAFarTargetOnTheEdgeInItsDirection) {
    ui::MapView v = view(0);
    struct Edge {
        Vec2 in, out;
    };
    const Edge edges[] = {
        {{520, 150}, {520, 150}},  // inside: unchanged
        {{500, -800}, {500, 110}},  // far north, 10 px inset
        {{900, 200}, {590, 200}},   // far east
        {{800, 500}, {590, 290}},   // far south-east, along the diagonal
        {{700, 400}, {590, 290}},
        {{450, 400}, {477.5f, 290}},  // south, a little west: along its ray
    };
    for (const Edge& e : edges) {
        Vec2 at = v.clampToEdge(e.in, 10);
        EXPECT_NEAR(at.x, e.out.x, 1e-3f) << e.in.x << "," << e.in.y;
        EXPECT_NEAR(at.y, e.out.y, 1e-3f) << e.in.x << "," << e.in.y;
        EXPECT_TRUE(v.inside(at, 10 - 1e-3f));
    }
    // A target seen on the turned map stays on the side it lies on.
    ui::MapView turned = view(90);  // facing +x: north (+z) is left
    Vec2 north = turned.clampToEdge(turned.toScreen(Vec3(10, 0, 5000)), 10);
    EXPECT_NEAR(north.x, 410, 1e-2f);
    EXPECT_NEAR(north.y, 200, 1e-2f);
}

TEST(MapView, YawAndScreenAnglesTurnClockwiseFromUp) {
    struct Yaw {
        Vec3 forward;
        float yaw;
    };
    for (const Yaw& y : {Yaw{{0, 0, 1}, 0}, Yaw{{1, 0, 0}, 90}, Yaw{{-1, 0, 0}, -90}, Yaw{{1, 0.3f, 1}, 45},
                         Yaw{{0, 1, 0}, 0}})
        EXPECT_NEAR(ui::yawOf(y.forward), y.yaw, 1e-3f) << y.forward.x << "," << y.forward.z;
    EXPECT_NEAR(std::fabs(ui::yawOf(Vec3(0, 0, -1))), 180, 1e-3f);

    struct Angle {
        Vec2 direction;
        float degrees;
    };
    for (const Angle& a : {Angle{{0, -1}, 0}, Angle{{1, 0}, 90}, Angle{{-1, 0}, -90}, Angle{{1, 1}, 135}})
        EXPECT_NEAR(ui::screenAngle(a.direction), a.degrees, 1e-3f) << a.direction.x << "," << a.direction.y;
    // The player's arrow on a north-up map turns by the yaw: a car facing +x points right.
    ui::MapView v = view(0);
    Vec2 ahead = v.toScreen(v.player + Vec3(1, 0, 0)) - v.centre;
    EXPECT_NEAR(ui::screenAngle(ahead), ui::yawOf(Vec3(1, 0, 0)), 1e-3f);
}

}  // namespace
