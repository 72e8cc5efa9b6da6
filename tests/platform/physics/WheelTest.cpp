// Wheels on real physics: a four-wheeled car on flat ground driven through its wheels.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/PhysicsTypes.h"
#include "support/EngineFixture.h"
#include "PhysicsScenes.h"

using namespace eng;
namespace ph = test::physics;

namespace {

// Checks the friction curve by value, then drives a simulated car through its wheel colliders and
// reads the results back from its body, its transform and the wheels' ground hits. The WheelCar
// fixture holds the loaded car, its body and its wheels; build() must run before drive(), steer()
// or speed(), since they use those members. Tests then alternate between setting wheel inputs and
// stepping physics, because an input shows its effect only after steps have run. The airborne test
// loads its own scene instead, as build() would let the car fall while settling.
TEST(WheelFrictionCurve, MatchesItsCheckValues) {
    // The curve climbs to 20000 at slip 1, drops to 10000 at slip 2 and stays there, so 3 also
    // gives 10000. The climb is not a straight line: slip 0.5 gives 15000, not 10000. Slip -0.5
    // gives the same 15000, so only its size counts.
    WheelFrictionCurve curve{1, 20000, 2, 10000, 1};
    struct Case {
        float slip, force;
    } cases[] = {{0, 0}, {0.5f, 15000}, {1, 20000}, {1.5f, 15000}, {2, 10000}, {3, 10000}, {-0.5f, 15000}};
    for (auto c : cases) EXPECT_FLOAT_EQ(curve.evaluate(c.slip), c.force) << "slip " << c.slip;
}

class WheelCar : public test::EngineTest {
protected:
    void build(const ph::CarOptions& o = {}) {
        loadText(ph::scene({ph::ground(), ph::car(o)}));
        car = world.findPath("/Car");
        body = car->getComponent<Rigidbody>();
        // This order fixes the indices used below: 0 and 1 are the front wheels that steer()
        // turns, 2 and 3 the rear wheels that drive() powers. The list is appended to, so call
        // build() once per test.
        for (const char* n : {"FL", "FR", "RL", "RR"})
            wheels.push_back(world.findPath(std::string("/Car/") + n)->getComponent<WheelCollider>());
        steps(50);  // settle on the springs
    }
    void steps(int n) { frames(n, Time::kFixedDelta); }
    void drive(float torque) {
        for (int i = 2; i < 4; ++i) wheels[i]->motorTorque = torque;
    }
    void steer(float degrees) {
        for (int i = 0; i < 2; ++i) wheels[i]->steerAngle = degrees;
    }
    float speed() const { return glm::length(body->velocity()); }

    GameObject* car = nullptr;
    Rigidbody* body = nullptr;
    std::vector<WheelCollider*> wheels;
};

TEST_F(WheelCar, RestsOnItsSpringsWithEveryWheelGrounded) {
    build();
    steps(50);
    EXPECT_LT(speed(), 0.05f);
    float load = 0;
    for (auto* w : wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->getGroundHit(hit));
        EXPECT_EQ(&hit.collider->gameObject(), world.findPath("/Ground"));
        EXPECT_NEAR(hit.normal.y, 1, 1e-4);
        load += hit.force;
    }
    // 1500 * 9.81 is 14715, and the four wheel forces must add up to that within 2 percent, about
    // 294.
    EXPECT_NEAR(load, 1500 * 9.81f, 1500 * 9.81f * 0.02f);  // the springs carry the car
}

TEST_F(WheelCar, AcceleratesForwardUnderMotorTorque) {
    build();
    float z0 = car->transform().position().z;
    drive(300);
    steps(100);
    EXPECT_GT(body->velocity().z, 2.0f);
    EXPECT_LT(std::fabs(body->velocity().x), 0.05f);
    EXPECT_GT(car->transform().position().z - z0, 2.0f);
    drive(-300);
    // Longer than the forward run, since the car must first lose its forward speed before it can
    // back up.
    steps(150);
    EXPECT_LT(body->velocity().z, 0.0f);  // reverse
}

TEST_F(WheelCar, PositiveSteerTurnsRight) {
    build();
    drive(300);
    steps(75);
    steer(20);
    steps(100);
    // The car starts out facing +z, so forward().x is about the sine of its yaw: 0.2 is a turn of
    // roughly 11.5 degrees towards +x.
    EXPECT_GT(car->transform().forward().x, 0.2f);
    EXPECT_GT(car->transform().position().x, 0.5f);
}

TEST_F(WheelCar, BrakeTorqueStopsIt) {
    build();
    drive(400);
    steps(150);
    ASSERT_GT(speed(), 4.0f);
    drive(0);
    for (auto* w : wheels) w->brakeTorque = 3000;
    steps(150);
    EXPECT_LT(speed(), 0.02f);
    for (auto* w : wheels) EXPECT_EQ(w->rpm(), 0.0f);  // locked
}

TEST_F(WheelCar, RpmMatchesGroundSpeedWhileRolling) {
    build();
    drive(300);
    steps(150);
    float v = body->velocity().z;
    ASSERT_GT(v, 2.0f);
    // Turns per minute times the circumference over 60 is metres per second: 120 rpm at radius 0.5
    // would be about 6.28. The 2 percent margin leaves room for a little slip under power.
    for (auto* w : wheels) EXPECT_NEAR(w->rpm() * 2 * 3.14159265f * w->radius / 60, v, 0.02f * v);
}

struct SlideCase {
    float rearSidewaysStiffness;
    bool slides;
};

class WheelCarSlide : public WheelCar, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(WheelCarSlide, RearSidewaysStiffnessDecidesWhetherAHardTurnSlides) {
    ph::CarOptions o;
    o.rearSidewaysStiffness = GetParam().rearSidewaysStiffness;
    build(o);
    drive(500);
    steps(150);
    steer(30);
    float worst = 0;
    // Stepped one at a time to catch the peak slip, which a single reading at the end could miss.
    // A rear wheel off the ground adds nothing.
    for (int i = 0; i < 60; ++i) {
        steps(1);
        for (int k = 2; k < 4; ++k) {
            WheelHit hit;
            if (wheels[k]->getGroundHit(hit)) worst = std::max(worst, std::fabs(hit.sidewaysSlip));
        }
    }
    EXPECT_EQ(worst > 1.5f, GetParam().slides) << "worst rear sideways slip " << worst;
}

INSTANTIATE_TEST_SUITE_P(Stiffness, WheelCarSlide, ::testing::Values(SlideCase{1, false}, SlideCase{0.05f, true}));

TEST_F(WheelCar, InTheAirWheelsReportNoHitAndKeepSpinning) {
    ph::CarOptions o;
    o.y = 30;
    loadText(ph::scene({ph::ground(), ph::car(o)}));
    auto* w = world.findPath("/Car/RL")->getComponent<WheelCollider>();
    w->motorTorque = 50;
    frames(10, Time::kFixedDelta);
    WheelHit hit;
    EXPECT_FALSE(w->getGroundHit(hit));
    EXPECT_FALSE(w->isGrounded());
    // The hit keeps a null collider and zero slip when there is no contact.
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_EQ(hit.forwardSlip, 0);
    float rpm = w->rpm();
    EXPECT_GT(rpm, 0);
    w->motorTorque = 0;
    frames(5, Time::kFixedDelta);
    EXPECT_GT(w->rpm(), 0.9f * rpm);
}

TEST_F(WheelCar, FrozenPositionHoldsItInPlaceWhileItTurnsAndReleaseFreesIt) {
    build();
    drive(300);
    steps(50);
    body->freezePosition();
    EXPECT_EQ(body->velocity(), Vec3(0));
    Vec3 held = car->transform().position();
    body->setAngularVelocity({0, 1, 0});
    // The motor torque from before is still on, which spins the wheels here and moves the car off
    // after releaseAll().
    body->setVelocity({3, 3, 3});  // ignored on frozen axes
    steps(25);
    EXPECT_EQ(car->transform().position(), held);
    EXPECT_GT(car->transform().forward().x, 0.1f);  // it turned
    EXPECT_GT(wheels[2]->rpm(), 0);                 // and its wheels still spin
    body->releaseAll();
    EXPECT_EQ(body->constraints().bits, RigidbodyConstraints::None);
    steps(50);
    EXPECT_GT(glm::length(car->transform().position() - held), 0.5f);
}

}  // namespace
