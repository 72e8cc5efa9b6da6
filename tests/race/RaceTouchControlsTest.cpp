// Touch driving of the race car: in a touch run the car drives off by itself, steers by the
// tilt and stops while the Brake button is held; in a keyboard run the touch component leaves
// the controller to the input axes.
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
