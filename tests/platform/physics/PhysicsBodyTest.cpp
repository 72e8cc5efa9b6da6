// Bodies on real physics: explosion fall-off and direction, force modes, centre of mass,
// determinism across fresh worlds, and scene files that declare bodies, colliders and wheels.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "support/EngineFixture.h"
#include "PhysicsScenes.h"

using namespace eng;
namespace ph = test::physics;

namespace {

// Loads bodies from scene text, pushes or configures them, steps the world by the fixed delta and
// compares the resulting velocities and poses with values worked out by hand. The explosion
// fixture shares one ball among the checks of a test, while the determinism test builds two
// separate worlds and compares their final poses bit by bit. The scene file tests check how
// declared fields reach the components and how bad ones are reported. kH is that fixed step in
// seconds: a force F held for one step changes the speed of a mass m by F * kH / m.
constexpr float kH = static_cast<float>(Time::kFixedDelta);

// A floating sphere of radius 0.5 and mass 2 at the origin.
class PhysicsExplosion : public test::EngineTest {
protected:
    // Gravity is off, so the velocities read by the tests come from their own pushes. The ball can
    // be looked up only once loadText has built the scene, and one step is run before a test body
    // starts.
    PhysicsExplosion() {
        loadText(ph::scene({ph::obj("Ball", {0, 0, 0},
                                    ph::Json::array({ph::comp("Rigidbody", {{"mass", 2}, {"useGravity", false}, {"angularDrag", 0}}),
                                                     ph::comp("SphereCollider", {{"radius", 0.5}})}))}));
        ball = world.findPath("/Ball")->getComponent<Rigidbody>();
        frames(1, Time::kFixedDelta);
    }
    Rigidbody* ball = nullptr;
};

// With the blast 3 m from the centre, the nearest surface point is 2.5 m away. Radius 5 then
// leaves 1000 * (1 - 2.5 / 5) = 500, which gives mass 2 a speed of 250 * kH; radius 2 does not
// reach the surface and gives nothing.
TEST_F(PhysicsExplosion, FallsOffWithDistanceAndActsForOneStep) {
    struct Case {
        float radius;
        Vec3 centre;
        float magnitude;  // F (1 - d/R), d from the nearest surface point
    } cases[] = {
        {5, {-3, 0, 0}, 1000 * (1 - 2.5f / 5)},
        {10, {-1, 0, 0}, 1000 * (1 - 0.5f / 10)},
        {2, {-3, 0, 0}, 0},         // beyond the radius
        {0, {-30, 0, 0}, 1000},     // no fall-off
        {5, {-0.25f, 0, 0}, 1000 * (1 - 0.25f / 5)},  // inside: from the centre of mass
    };
    for (auto& c : cases) {
        // The expected speeds count from rest, so what the previous case left behind is removed
        // first.
        ball->setVelocity({0, 0, 0});
        // The ball has drifted during earlier cases, so the blast is placed relative to where it
        // is now. A fixed world position would change the distance that the expected magnitude is
        // built on.
        ball->addExplosionForce(1000, ball->worldCenterOfMass() + c.centre, c.radius, 0, ForceMode::Force);
        frames(1, Time::kFixedDelta);
        Vec3 v = ball->velocity();
        EXPECT_NEAR(glm::length(v), c.magnitude * kH / 2, 1e-3) << "radius " << c.radius << " centre x " << c.centre.x;
        if (c.magnitude > 0) {
            EXPECT_GT(v.x, 0);  // away from the blast
        }
        frames(1, Time::kFixedDelta);
        EXPECT_EQ(ball->velocity(), v);  // the force lasted one step
    }
}

// The modifier lowers the blast centre by 2 for the direction only. From (-3, -2, 0) to the
// nearest surface point (-0.5, 0, 0) is (2.5, 2, 0), hence the ratio 2 / 2.5 = 0.8. The strength
// is still the full 1000, as radius 0 means no fall-off.
TEST_F(PhysicsExplosion, UpwardModifierLiftsTheDirection) {
    ball->addExplosionForce(1000, {-3, 0, 0}, 0, 2, ForceMode::Force);
    frames(1, Time::kFixedDelta);
    Vec3 v = ball->velocity();
    EXPECT_GT(v.x, 0);
    EXPECT_GT(v.y, 0);
    EXPECT_NEAR(glm::length(v), 1000 * kH / 2, 1e-3);
    EXPECT_NEAR(v.y / v.x, 2 / 2.5f, 1e-3);  // towards Q from the lowered centre
}

// The same 10 is read in four ways on mass 2: Force gives 10 * kH / 2, Acceleration drops the mass
// and gives 10 * kH, Impulse drops the step and gives 10 / 2 = 5, and VelocityChange drops both
// and gives 10.
TEST_F(PhysicsExplosion, ForceModesScaleAsNamed) {
    struct Case {
        ForceMode mode;
        float dv;
    } cases[] = {{ForceMode::Force, 10 * kH / 2}, {ForceMode::Acceleration, 10 * kH}, {ForceMode::Impulse, 10.0f / 2},
                 {ForceMode::VelocityChange, 10}};
    for (auto& c : cases) {
        ball->setVelocity({0, 0, 0});
        ball->addForce({0, 0, 10}, c.mode);
        frames(1, Time::kFixedDelta);
        EXPECT_NEAR(ball->velocity().z, c.dv, 1e-4) << static_cast<int>(c.mode);
    }
}

TEST_F(PhysicsExplosion, CentreOfMassMovesTheBodyFrameNotTheOrigin) {
    GameObject& o = ball->gameObject();
    ball->setCenterOfMass({0, 1, 0});
    frames(1, Time::kFixedDelta);
    EXPECT_EQ(o.transform().position(), Vec3(0));
    EXPECT_EQ(ball->worldCenterOfMass(), Vec3(0, 1, 0));
    ball->moveRotation(quatAngleAxis(90, {0, 0, 1}));
    // A quarter turn about z carries the offset (0, 1, 0) to (-1, 0, 0), and this is already
    // visible before the next step.
    EXPECT_NEAR(glm::length(ball->worldCenterOfMass() - Vec3(-1, 0, 0)), 0, 1e-5);
    frames(1, Time::kFixedDelta);
    // Had the body turned about its centre of mass at (0, 1, 0) instead, the origin would have
    // ended up at (1, 1, 0).
    EXPECT_NEAR(glm::length(o.transform().position()), 0, 1e-5);  // turned about its origin
}

// A car driving a curve among falling crates, in a world of its own.
std::vector<float> driveOnce() {
    // A local world keeps the two runs from sharing bodies or simulation state through it.
    World w;
    std::vector<ph::Json> objects{ph::ground(), ph::car()};
    // The crates start at rising heights, from (-2, 2, 8) up to (1.5, 7.5, 8.3), so they land at
    // different times ahead of the car.
    for (int i = 0; i < 6; ++i)
        objects.push_back(ph::obj("Crate" + std::to_string(i), {i * 0.7f - 2, 2 + i * 1.1f, 8 + (i % 2) * 0.3f},
                                  ph::Json::array({ph::comp("Rigidbody", {{"mass", 40}}), ph::comp("BoxCollider")})));
    auto r = buildSceneText(w, ph::scene(objects), "drive.json");
    EXPECT_TRUE(r.errors.empty()) << test::joined(r.errors);
    // Building the scene only returns its roots; they are activated here before components are
    // configured and frames are run.
    for (auto* root : r.roots) w.activateTree(*root);
    // The rear wheels drive and the front ones steer. Both inputs are set once and hold for all
    // 300 steps.
    for (const char* n : {"RL", "RR"}) w.findPath(std::string("/Car/") + n)->getComponent<WheelCollider>()->motorTorque = 400;
    for (const char* n : {"FL", "FR"}) w.findPath(std::string("/Car/") + n)->getComponent<WheelCollider>()->steerAngle = 8;
    for (int i = 0; i < 300; ++i) w.frame(Time::kFixedDelta);
    std::vector<float> out;
    w.forEachObject([&](GameObject& o) {
        Vec3 p = o.transform().position();
        Quat q = o.transform().rotation();
        // Seven floats per object, in visiting order: object n starts at index 7 * n, with its z
        // at 7 * n + 2.
        out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    });
    return out;
}

TEST(PhysicsDeterminism, SameSceneAndInputsGiveBitIdenticalPoses) {
    eng::Log::setStderr(false);
    std::vector<float> a = driveOnce(), b = driveOnce();
    // The comparison below reads as many floats from b as a holds, so a size mismatch has to stop
    // the test here.
    ASSERT_EQ(a.size(), b.size());
    // Comparing bytes is stricter than comparing floats: even 0 and -0 would count as different.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    // Two runs in which nothing moved would also be identical, so this proves that the simulation
    // did some work.
    EXPECT_GT(a[7 + 2], 5.0f);  // the car (second object) went somewhere
}

// Starts without a scene; the tests bring their own text.
class PhysicsSceneFile : public test::EngineTest {};

TEST_F(PhysicsSceneFile, DeclaresBodiesCollidersLayersAndWheels) {
    loadText(R"({"name": "declared", "objects": [
      {"name": "Settings", "components": [{"type": "PhysicsSettings", "fields": {
          "gravity": [0, -5, 0], "ignoreLayerPairs": [[8, 9]]}}]},
      {"name": "Truck", "layer": 8, "components": [
        {"type": "Rigidbody", "fields": {"mass": 1200, "drag": 0.1, "angularDrag": 0.2, "useGravity": false,
                                         "isKinematic": false, "constraints": ["FreezeRotationX", "FreezeRotationZ"],
                                         "centerOfMass": [0, -0.5, 0.2]}},
        {"type": "BoxCollider", "fields": {"center": [0, 1, 0], "size": [2, 1.5, 5], "friction": 0.4, "bounciness": 0.1}},
        {"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 2, "direction": 2, "isTrigger": true}}],
       "children": [{"name": "Wheel", "position": [1, 0, 1.5], "components": [
        {"type": "WheelCollider", "fields": {"radius": 0.45, "mass": 30, "suspensionDistance": 0.25,
          "suspensionSpring": {"spring": 50000, "damper": 3000, "targetPosition": 0.4},
          "forwardFriction": {"extremumSlip": 1, "extremumValue": 20000, "asymptoteSlip": 2, "asymptoteValue": 10000, "stiffness": 0.8},
          "sidewaysFriction": {"stiffness": 0.05},
          "wheelDampingRate": 1, "motorTorque": 10, "brakeTorque": 5, "steerAngle": 12}}]}]},
      {"name": "Ramp", "position": [20, 0, 0], "components": [{"type": "MeshCollider", "fields": {"mesh": "primitive:box"}}]},
      {"name": "Ground", "position": [0, -10, 0], "components": [{"type": "TerrainCollider", "fields": {"heights": [0, 0, 0, 0], "size": [50, 2, 50]}}]}
    ]})");
    auto* truck = world.findPath("/Truck");
    auto* rb = truck->getComponent<Rigidbody>();
    EXPECT_EQ(rb->mass(), 1200);
    EXPECT_FLOAT_EQ(rb->drag(), 0.1f);
    EXPECT_FALSE(rb->useGravity());
    EXPECT_EQ(rb->constraints().bits, RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    EXPECT_EQ(rb->centerOfMass(), Vec3(0, -0.5f, 0.2f));
    auto* box = truck->getComponent<BoxCollider>();
    EXPECT_EQ(box->size, Vec3(2, 1.5f, 5));
    EXPECT_FLOAT_EQ(box->friction, 0.4f);
    EXPECT_TRUE(static_cast<Collider*>(truck->getComponent("CapsuleCollider"))->isTrigger);
    // The truck carries a box and a capsule, both colliders; the lookup gives the box, which is
    // declared first.
    EXPECT_EQ(truck->getComponent("Collider"), box);  // found by the base class's name
    auto* w = world.findPath("/Truck/Wheel")->getComponent<WheelCollider>();
    EXPECT_FLOAT_EQ(w->suspensionSpring.spring, 50000);
    EXPECT_FLOAT_EQ(w->suspensionSpring.targetPosition, 0.4f);
    EXPECT_FLOAT_EQ(w->forwardFriction.extremumValue, 20000);
    EXPECT_FLOAT_EQ(w->forwardFriction.stiffness, 0.8f);
    EXPECT_FLOAT_EQ(w->sidewaysFriction.stiffness, 0.05f);
    EXPECT_FLOAT_EQ(w->sidewaysFriction.extremumSlip, 0.2f);  // members not given keep their defaults
    EXPECT_FLOAT_EQ(w->steerAngle, 12);
    EXPECT_EQ(Physics::gravity(world), Vec3(0, -5, 0));
    // The file lists the pair as 8, 9 and the query asks for 9, 8: the order of the layers does
    // not matter. Layer 8 still meets itself.
    EXPECT_FALSE(Physics::layersCollide(world, 9, 8));
    EXPECT_TRUE(Physics::layersCollide(world, 8, 8));
    frames(5, Time::kFixedDelta);  // builds and steps without complaint
    // Gravity is off for the truck and the ground lies 10 m below, out of the wheel's reach, so
    // even with motor torque set the truck must stay exactly where it was.
    EXPECT_EQ(truck->transform().position(), Vec3(0));
}

// A bad member must give exactly one error, carrying both the reason and the component's name, so
// that whoever wrote the scene can find it.
TEST_F(PhysicsSceneFile, ErrorsNameTheBadMember) {
    struct Case {
        const char* fields;
        const char* error;
    } cases[] = {
        {R"({"forwardFriction": {"extremum": 1}})", "unknown member \"extremum\""},
        {R"({"suspensionSpring": 5})", "expected an object"},
        {R"({"forwardFriction": {"stiffness": "high"}})", "expected a number"},
    };
    for (auto& c : cases) {
        std::string text = std::string(R"({"name": "bad", "objects": [{"name": "W", "components": [{"type": "WheelCollider", "fields": )") +
                           c.fields + "}]}]}";
        auto errors = errorsOf(text);
        // Stops the test on a wrong count, as errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u) << c.fields;
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("WheelCollider."), std::string::npos) << errors[0];
    }
    // A plain string is given for the constraints. Only the component and member in the message
    // are checked, not its wording.
    auto errors = errorsOf(R"({"name": "bad", "objects": [{"name": "B", "components": [{"type": "Rigidbody", "fields": {"constraints": "FreezeEverything"}}]}]})");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Rigidbody.constraints"), std::string::npos) << errors[0];
}

}  // namespace
