// The army truck in the real frame loop and physics, headless: it accelerates on the drive
// key, holds below its top speed, brakes and slides under the hand brake, turns at speed
// without rolling over, and a touch run swaps its wheel scripts.
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/CarControleNitro.h"
#include "vehicle/VehicleControls.h"
#include "vehicle/VehicleFixture.h"
#include "vehicle/WheelScriptAndroid.h"
#include "vehicle/WheelScriptPC.h"

namespace test::vehicle {
namespace {

class ArmyTruck : public VehicleTest {
protected:
    void SetUp() override {
        load(Json::array({instance("army_truck", "ArmyTruck")}));
        truck = world.find("ArmyTruck");
        car = truck->getComponent<CarControleScript>();
        body = truck->getComponent<eng::Rigidbody>();
    }
    // Seconds of driving with the forward key held until the speedometer shows `speed`.
    double timeTo(float speed, double limit) {
        world.input().setKey(eng::Key::Up, true);
        for (double t = 0; t < limit; t += eng::Time::kFixedDelta) {
            steps(1);
            if (car->currentSpeed >= speed) return t;
        }
        return limit;
    }
    float upright() const { return glm::dot(truck->transform().up(), eng::Vec3(0, 1, 0)); }

    eng::GameObject* truck = nullptr;
    CarControleScript* car = nullptr;
    eng::Rigidbody* body = nullptr;
};

TEST_F(ArmyTruck, ReachesSixtyWithinEightSecondsAndStaysBelowTopSpeed) {
    double t = timeTo(60, 12);
    EXPECT_GT(t, 4.0) << "a loaded truck, not a sports car";
    EXPECT_LT(t, 8.0);
    // The body's speed in the speedometer's units (r x 6 x rpm x 60 / 1000 of a rolling wheel).
    const float toSpeedometer = 6.0f * 60.0f * 60.0f / (2 * 3.14159265f * 1000.0f);
    float highest = 0;
    for (int i = 0; i < 500; ++i) {
        steps(1);
        highest = std::max(highest, glm::length(body->velocity()) * toSpeedometer);
    }
    EXPECT_LE(highest, car->topSpeed + 1) << "the motor is cut at top speed";
    EXPECT_GT(highest, car->topSpeed - 10);
    EXPECT_GT(upright(), 0.99f);
    EXPECT_GT(truck->transform().position().z, 100) << "it went forward";
}

TEST_F(ArmyTruck, JumpBrakesItAndTheRearLightsShowBraking) {
    timeTo(50, 10);
    world.input().setKey(eng::Key::Up, false);
    world.input().setButton("Jump", true);
    float before = glm::length(body->velocity());
    seconds(0.5);  // still rolling: the lights show braking above speed 1
    float after = glm::length(body->velocity());
    EXPECT_LT(after, before - 1.5f) << "before " << before << " after " << after;
    EXPECT_TRUE(car->braked);
    EXPECT_EQ(car->backLightObject->getComponent<eng::MeshRenderer>()->materials.at(0), car->brakeLightMaterial);
}

TEST_F(ArmyTruck, TurnsAtSixtyWithoutRollingAndSlidesUnderTheHandBrake) {
    timeTo(60, 10);
    world.input().setAxis("Horizontal", 1);
    float heading0 = truck->transform().eulerAngles().y;
    float lowest = 1;
    for (int i = 0; i < 100; ++i) {
        steps(1);
        lowest = std::min(lowest, upright());
    }
    EXPECT_GT(lowest, 0.9f) << "no roll-over";
    float turned = std::fmod(truck->transform().eulerAngles().y - heading0 + 360.0f, 360.0f);
    EXPECT_GT(turned, 10) << "it turns right";
    EXPECT_LT(turned, 180);

    world.input().setButton("Jump", true);
    float sideways = 0;
    for (int i = 0; i < 50; ++i) {
        steps(1);
        eng::Vec3 v = body->velocity();
        sideways = std::max(sideways, std::fabs(glm::dot(v, truck->transform().right())));
    }
    EXPECT_GT(sideways, 2.0f) << "the rear steps out";
    EXPECT_GT(upright(), 0.9f);
}

TEST_F(ArmyTruck, NitroSetsTheDriveTorqueFromTheFirstFrame) {
    steps(1);
    auto* nitro = truck->getComponent<CarControleNitro>();
    EXPECT_FLOAT_EQ(car->maxTorque, static_cast<float>(nitro->maxTorque));
}

class TouchRun : public VehicleTest {};

TEST_F(TouchRun, TouchControlsSwapTheKeyboardWheelScripts) {
    VehicleControls::touch = true;
    load(Json::array({instance("army_truck", "ArmyTruck")}));
    auto* truck = world.find("ArmyTruck");
    steps(1);
    auto pcs = truck->getComponentsInChildren<WheelScriptPC>();
    auto touch = truck->getComponentsInChildren<WheelScriptAndroid>();
    EXPECT_TRUE(pcs.empty());
    ASSERT_EQ(touch.size(), 6u);
    int handBrakes = 0;
    for (auto* w : touch) handBrakes += w->handBreakable;
    EXPECT_EQ(handBrakes, 6) << "every wheel brakes; the rear ones slide";
    // The touch car drives forward by itself.
    seconds(2);
    EXPECT_GT(truck->getComponent<CarControleScript>()->currentSpeed, 5);
}

// The settings window's switch: a car already driving takes the other scheme's wheel scripts
// at once, and back, keeping each wheel's role and hand brake.
TEST_F(TouchRun, TheControlSwitchSwapsALiveCarBothWays) {
    load(Json::array({instance("army_truck", "ArmyTruck")}));
    auto* truck = world.find("ArmyTruck");
    steps(1);
    auto brakes = [&] {
        int n = 0;
        for (auto* w : truck->getComponentsInChildren<WheelScriptPC>()) n += w->handBreakable;
        return n;
    };
    const int keyboardBrakes = brakes();
    const std::size_t wheels = truck->getComponentsInChildren<WheelScriptPC>().size();
    VehicleControls::applyToLiveCars(world, true);
    steps(1);
    EXPECT_TRUE(VehicleControls::touch);
    EXPECT_TRUE(truck->getComponentsInChildren<WheelScriptPC>().empty());
    EXPECT_EQ(truck->getComponentsInChildren<WheelScriptAndroid>().size(), wheels);
    VehicleControls::applyToLiveCars(world, false);
    steps(1);
    EXPECT_FALSE(VehicleControls::touch);
    EXPECT_TRUE(truck->getComponentsInChildren<WheelScriptAndroid>().empty());
    ASSERT_EQ(truck->getComponentsInChildren<WheelScriptPC>().size(), wheels);
    EXPECT_EQ(brakes(), keyboardBrakes);
    world.input().setAxis("Vertical", 1);
    seconds(2);
    EXPECT_GT(truck->getComponent<CarControleScript>()->currentSpeed, 5) << "the keyboard wheels drive it again";
}

}  // namespace
}  // namespace test::vehicle
