// Transforms: Euler order, turning, looking, parenting and space conversions.
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "support/EngineFixture.h"

using namespace eng;

namespace {
// Compares component by component. The default tolerance leaves room for table values rounded to
// four decimals, such as 0.7071 for the sine of 45 degrees.
void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

class Transforms : public test::EngineTest {};

// Forward and up together fix the whole rotation. Forward alone would miss a roll: {0, 0, 90}
// leaves it at (0, 0, 1) and only up changes.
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
    // Directions are compared rather than angles because different angles can mean one rotation:
    // with x at 90, {90, 45, 90} and {90, -45, 0} give the same forward and up.
    u.setEulerAngles(t.eulerAngles());
    expectNear(u.forward(), fwd);
    expectNear(u.up(), up);
}

// The last row's up, traced: z by 10 gives (-0.1736, 0.9848, 0), x by -30 gives (-0.1736, 0.8529,
// -0.4924), and y by 45 gives (-0.4710, 0.8529, -0.2254).
INSTANTIATE_TEST_SUITE_P(Table, EulerTable,
                         ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                           EulerCase{{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},      // +y turns right
                                           EulerCase{{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},     // +x pitches down
                                           EulerCase{{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},     // +z rolls left
                                           // Two turns: each row fails the orders that turn its
                                           // two axes the other way round; together they fail
                                           // every order but z, x, y.
                                           EulerCase{{90, 90, 0}, {0, -1, 0}, {1, 0, 0}},    // x before y
                                           EulerCase{{0, 90, 90}, {1, 0, 0}, {0, 0, 1}},     // z before y
                                           EulerCase{{90, 0, 90}, {0, -1, 0}, {-1, 0, 0}},   // z before x
                                           // Three turns: each row fails every other order.
                                           EulerCase{{45, 90, 90}, {0.7071f, -0.7071f, 0}, {0, 0, 1}},
                                           EulerCase{{90, 45, 90}, {0, -1, 0}, {-0.7071f, 0, 0.7071f}},  // x at 90
                                           EulerCase{{-30, 45, 10}, {0.6124f, 0.5f, 0.6124f}, {-0.4710f, 0.8529f, -0.2254f}}));

TEST_F(Transforms, EulerAnglesReadInZeroTo360) {
    Transform& t = world.createObject("o").transform();
    t.setEulerAngles({0, -90, 0});
    // -90 reads back as -90 + 360 = 270. The zeros must come back near 0, so a result just under
    // 360 fails. Degrees in the hundreds carry more float error than unit vectors, hence the wider
    // tolerance.
    expectNear(t.eulerAngles(), {0, 270, 0}, 1e-3f);
}

TEST_F(Transforms, ChildFollowsParentAndReparentingKeepsWorldPose) {
    Transform& p = world.createObject("p").transform();
    Transform& c = world.createObject("c", &p.gameObject()).transform();
    c.setLocalPosition({0, 0, 2});
    p.setPosition({10, 0, 0});
    p.setEulerAngles({0, 90, 0});
    // The parent's quarter turn takes the local offset (0, 0, 2) to (2, 0, 0), and its position
    // adds (10, 0, 0).
    expectNear(c.position(), {12, 0, 0});
    expectNear(c.forward(), {1, 0, 0});
    expectNear(p.inverseTransformPoint(c.position()), {0, 0, 2});
    // Without a second argument the world pose is kept, so the local position is rewritten from
    // (0, 0, 2) to (12, 0, 0).
    c.setParent(nullptr);
    expectNear(c.position(), {12, 0, 0});
    expectNear(c.forward(), {1, 0, 0});
    expectNear(c.localPosition(), {12, 0, 0});
    // Passing false keeps the local values instead, so the child's world pose changes as it goes
    // back under the turned parent.
    c.setParent(&p, false);
    expectNear(c.localPosition(), {12, 0, 0});
    EXPECT_EQ(&c.root(), &p);
    EXPECT_EQ(p.find("c"), &c);
}

TEST_F(Transforms, ScaleAppliesToPointsNotDirections) {
    Transform& t = world.createObject("o").transform();
    t.setLocalScale({2, 2, 2});
    t.setEulerAngles({0, 90, 0});
    // Points and vectors take both scale and rotation, directions only the rotation. The object
    // stays at the origin, so point and vector agree here.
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
    // Sets the same rolled start again, so the two spaces are compared from one rotation.
    t.setEulerAngles({0, 0, 90});
    t.rotate({0, 90, 0}, Space::World);
    expectNear(t.forward(), {1, 0, 0});
    t.setPosition({1, 0, 0});
    // A quarter turn about +y takes +x to -z, so the position (1, 0, 0) swings round the origin to
    // (0, 0, -1).
    t.rotateAround({0, 0, 0}, {0, 1, 0}, 90);
    expectNear(t.position(), {0, 0, -1});
    // The quaternion's w comes first, so this is the identity. Own and world axes then coincide,
    // and the step along z leads back to the origin.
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
    // Looking straight along the usual up leaves the roll open, so only the length of up is
    // checked, not where it points.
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
    // An empty range has no width to divide by; the result must be 0.
    EXPECT_FLOAT_EQ(inverseLerp(2, 2, 5), 0);
    EXPECT_NEAR(angleBetween({1, 0, 0}, {0, 0, 1}), 90, 1e-4);
}

// A transform keeps its world matrix and rotation between reads; every way of moving it or
// an ancestor must show in the next read. `move` acts on a chain root > mid > leaf whose
// values were all read just before.
struct KeptCase {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture and get all they act on
    // as arguments.
    void (*move)(World& w, Transform& root, Transform& mid, Transform& leaf);
};

// GoogleTest finds this by argument type and prints the case's text in place of its raw bytes.
void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.what; }

class KeptWorldPose : public Transforms, public ::testing::WithParamInterface<KeptCase> {};

// The leaf's world matrix from its local values up the chain, without any kept value.
Mat4 composed(const Transform& t) {
    Mat4 m(1);
    for (const Transform* up = &t; up; up = up->parent()) {
        // Scale applies first, then rotation, then translation.
        Mat4 local = glm::translate(Mat4(1), up->localPosition()) * glm::mat4_cast(up->localRotation()) *
                     glm::scale(Mat4(1), up->localScale());
        // Each ancestor multiplies from the left, so the leaf ends as root * mid * leaf.
        m = local * m;
    }
    return m;
}

TEST_P(KeptWorldPose, FollowsEveryMove) {
    Transform& root = world.createObject("root").transform();
    Transform& mid = world.createObject("mid", &root.gameObject()).transform();
    Transform& leaf = world.createObject("leaf", &mid.gameObject()).transform();
    root.setPosition({1, 2, 3});
    mid.setLocalEulerAngles({0, 30, 0});
    mid.setLocalScale({2, 1, 1});
    // The offset makes turns above the leaf move it: before the case's move it stands at (1, 2, 3)
    // + (2, 0, 3.464) = (3, 2, 6.464).
    leaf.setLocalPosition({0, 0, 4});
    (void)leaf.localToWorld(), (void)leaf.rotation(), (void)mid.localToWorld(), (void)mid.rotation();
    GetParam().move(world, root, mid, leaf);
    Mat4 expected = composed(leaf);
    const Mat4& kept = leaf.localToWorld();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(kept[c][r], expected[c][r], 1e-4f) << GetParam().what;
    Quat q = leaf.localRotation();
    for (const Transform* up = leaf.parent(); up; up = up->parent()) q = up->localRotation() * q;
    // q and -q are the same rotation, so the dot product may be 1 or -1; hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(leaf.rotation(), glm::normalize(q))), 1.0f, 1e-5f) << GetParam().what;
}

// Cases are named by index because GoogleTest allows no spaces in test names.
INSTANTIATE_TEST_SUITE_P(
    Moves, KeptWorldPose,
    ::testing::Values(
        KeptCase{"the root moves", [](World&, Transform& r, Transform&, Transform&) { r.setPosition({5, 0, 0}); }},
        KeptCase{"the root turns", [](World&, Transform& r, Transform&, Transform&) { r.rotate(Vec3(0, 45, 0)); }},
        KeptCase{"the middle scales", [](World&, Transform&, Transform& m, Transform&) { m.setLocalScale({1, 3, 1}); }},
        KeptCase{"the leaf moves itself", [](World&, Transform&, Transform&, Transform& l) { l.translate({1, 0, 0}); }},
        KeptCase{"the middle leaves the root",
                 [](World&, Transform& r, Transform& m, Transform&) {
                     // Unparenting comes before the root's move, so a leaf still tied to the old
                     // root would show the shift to (9, 9, 9).
                     m.setParent(nullptr, false);
                     r.setPosition({9, 9, 9});
                 }},
        KeptCase{"the leaf goes under the root, keeping its local values",
                 [](World&, Transform& r, Transform&, Transform& l) { l.setParent(&r, false); }},
        KeptCase{"the root turns about a point",
                 [](World&, Transform& r, Transform&, Transform&) { r.rotateAround({0, 0, 0}, {0, 1, 0}, 90); }}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(Transforms, ACopyTakesItsOwnWorldPose) {
    Transform& p = world.createObject("p").transform();
    Transform& c = world.createObject("c", &p.gameObject()).transform();
    c.setLocalPosition({0, 0, 2});
    (void)c.localToWorld(), (void)c.rotation();
    // The original child's pose was read just before, so a copy that carried it along would still
    // report (0, 0, 2) instead of (12, 0, 0).
    GameObject& copy = world.instantiate(p.gameObject(), Vec3(10, 0, 0), quatFromEuler({0, 90, 0}));
    Transform& cc = copy.transform().child(0);
    expectNear(cc.position(), {12, 0, 0});
    expectNear(cc.forward(), {1, 0, 0});
    expectNear(c.position(), {0, 0, 2});
}
