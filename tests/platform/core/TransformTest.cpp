// Transforms: Euler order, turning, looking, parenting and space conversions.
#include <gtest/gtest.h>

#include "support/EngineFixture.h"

using namespace eng;

namespace {
void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

class Transforms : public test::EngineTest {};

struct EulerCase {
    Vec3 euler;
    Vec3 forward;
    Vec3 up;
};

class EulerTable : public Transforms, public ::testing::WithParamInterface<EulerCase> {};

TEST_P(EulerTable, AppliesZThenXThenYAboutWorldAxes) {
    auto [e, fwd, up] = GetParam();
    Transform& t = world.createObject("o").transform();
    t.setEulerAngles(e);
    expectNear(t.forward(), fwd);
    expectNear(t.up(), up);
    // Reading the angles back gives the same rotation.
    Transform& u = world.createObject("p").transform();
    u.setEulerAngles(t.eulerAngles());
    expectNear(u.forward(), fwd);
    expectNear(u.up(), up);
}

INSTANTIATE_TEST_SUITE_P(Table, EulerTable,
                         ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                           EulerCase{{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},      // +y turns right
                                           EulerCase{{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},     // +x pitches down
                                           EulerCase{{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},     // +z rolls left
                                           EulerCase{{90, 90, 0}, {0, -1, 0}, {1, 0, 0}},    // x then y
                                           EulerCase{{0, 90, 90}, {1, 0, 0}, {0, 0, 1}},     // z then y
                                           EulerCase{{-30, 45, 10}, {0.6124f, 0.5f, 0.6124f}, {-0.4710f, 0.8529f, -0.2254f}}));

TEST_F(Transforms, EulerAnglesReadInZeroTo360) {
    Transform& t = world.createObject("o").transform();
    t.setEulerAngles({0, -90, 0});
    expectNear(t.eulerAngles(), {0, 270, 0}, 1e-3f);
}

TEST_F(Transforms, ChildFollowsParentAndReparentingKeepsWorldPose) {
    Transform& p = world.createObject("p").transform();
    Transform& c = world.createObject("c", &p.gameObject()).transform();
    c.setLocalPosition({0, 0, 2});
    p.setPosition({10, 0, 0});
    p.setEulerAngles({0, 90, 0});
    expectNear(c.position(), {12, 0, 0});
    expectNear(c.forward(), {1, 0, 0});
    expectNear(p.inverseTransformPoint(c.position()), {0, 0, 2});
    c.setParent(nullptr);
    expectNear(c.position(), {12, 0, 0});
    expectNear(c.forward(), {1, 0, 0});
    expectNear(c.localPosition(), {12, 0, 0});
    c.setParent(&p, false);
    expectNear(c.localPosition(), {12, 0, 0});
    EXPECT_EQ(&c.root(), &p);
    EXPECT_EQ(p.find("c"), &c);
}

TEST_F(Transforms, ScaleAppliesToPointsNotDirections) {
    Transform& t = world.createObject("o").transform();
    t.setLocalScale({2, 2, 2});
    t.setEulerAngles({0, 90, 0});
    expectNear(t.transformPoint({0, 0, 1}), {2, 0, 0});
    expectNear(t.transformDirection({0, 0, 1}), {1, 0, 0});
    expectNear(t.transformVector({0, 0, 1}), {2, 0, 0});
    expectNear(t.inverseTransformPoint({2, 0, 0}), {0, 0, 1});
}

TEST_F(Transforms, TurningAboutOwnAndWorldAxes) {
    Transform& t = world.createObject("o").transform();
    t.setEulerAngles({0, 0, 90});  // rolled: own up points left
    t.rotate({0, 90, 0}, Space::Self);
    expectNear(t.forward(), {0, 1, 0});  // yaw about own (rolled) up
    t.setEulerAngles({0, 0, 90});
    t.rotate({0, 90, 0}, Space::World);
    expectNear(t.forward(), {1, 0, 0});
    t.setPosition({1, 0, 0});
    t.rotateAround({0, 0, 0}, {0, 1, 0}, 90);
    expectNear(t.position(), {0, 0, -1});
    t.setRotation(Quat(1, 0, 0, 0));
    t.translate({0, 0, 1});
    expectNear(t.position(), {0, 0, 0});
}

TEST_F(Transforms, LookAtPointsForwardWithUpAsNearAsPossible) {
    Transform& t = world.createObject("o").transform();
    t.setPosition({0, 0, 0});
    t.lookAt({5, 0, 5});
    expectNear(t.forward(), glm::normalize(Vec3(1, 0, 1)));
    expectNear(t.up(), {0, 1, 0});
    t.lookAt({0, 10, 0});  // straight up: still a valid rotation
    expectNear(t.forward(), {0, 1, 0});
    EXPECT_NEAR(glm::length(t.up()), 1, 1e-4);
    Vec3 before = t.forward();
    t.lookAt(t.position());  // no direction: unchanged
    expectNear(t.forward(), before);
}

TEST(MathHelpers, MoveTowardsNeverOvershoots) {
    expectNear(moveTowards(Vec3(0), Vec3(10, 0, 0), 3), {3, 0, 0});
    expectNear(moveTowards(Vec3(0), Vec3(1, 0, 0), 3), {1, 0, 0});
    EXPECT_FLOAT_EQ(moveTowards(5.0f, 0.0f, 2.0f), 3.0f);
    EXPECT_FLOAT_EQ(moveTowards(5.0f, 4.5f, 2.0f), 4.5f);
    EXPECT_FLOAT_EQ(inverseLerp(2, 2, 5), 0);
    EXPECT_NEAR(angleBetween({1, 0, 0}, {0, 0, 1}), 90, 1e-4);
}
