// Touch driving of the race car: in a touch run the car drives off by itself, steers by the
// tilt and stops while the Brake button is held; in a keyboard run the touch component leaves
// the controller to the input axes.
#include <cmath>

#include "platform/input/Input.h"
#include "platform/sdk/physics/RaceCarController.h"
#include "vehicle/VehicleControls.h"
#include "vehicle/VehicleFixture.h"

namespace {

using namespace test::vehicle;

class RaceTouch : public VehicleTest {
protected:
    void open(bool touch) {
        VehicleControls::touch = touch;
        load(Json::array({instance("race_car", "Car", 0.5f)}));
    }
    eng::Vec3 position() { return world.findPath("/Car")->transform().position(); }
    float steer() { return world.findPath("/Car/WheelFL")->getComponent<eng::WheelCollider>()->steerAngle; }
};

TEST_F(RaceTouch, DrivesByItselfAndSteersByTheTilt) {
    open(true);
    world.input().setAcceleration({0.25f, 0, -1});
    seconds(3);
    EXPECT_GT(position().z, 5.0f);
    EXPECT_GT(steer(), 0.0f);
    EXPECT_GT(position().x, 0.3f);
}

// The drawn tyres follow the wheel physics: they keep up with the car and spin as it rolls.
TEST_F(RaceTouch, TheTyresRollWithTheirWheels) {
    open(true);
    seconds(2);
    eng::Transform& tyre = world.findPath("/Car/MeshFL")->transform();
    const eng::Vec3 wheel = world.findPath("/Car/WheelFL")->transform().position();
    EXPECT_LT(glm::length(eng::Vec2(tyre.position().x - wheel.x, tyre.position().z - wheel.z)), 0.2f)
        << "the tyre stays under its wheel";
    const eng::Quat before = tyre.localRotation();
    seconds(0.1f);
    EXPECT_LT(std::abs(glm::dot(before, tyre.localRotation())), 0.9999f) << "the tyre does not spin";
}

TEST_F(RaceTouch, TheBrakeButtonHoldsTheCar) {
    open(true);
    world.input().setPointer({60, 600}, true);  // inside the Brake button
    seconds(3);
    EXPECT_LT(position().z, 0.5f);
}

TEST_F(RaceTouch, AKeyboardRunLeavesTheAxesInCharge) {
    open(false);
    world.input().setAcceleration({0.5f, 0, -1});
    seconds(2);
    EXPECT_FALSE(world.findPath("/Car")->getComponent<RaceCarController>()->hasDriverInput());
    EXPECT_LT(position().z, 0.5f) << "no throttle without a key";
}

}  // namespace
