// The wheel scripts on the real truck templates: steering range and inversion, the motor cut
// at the speed limits, the engine brake, the hand brake with its restoration, reverse slip,
// and the touch rule of the touch variant.
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/VehicleFixture.h"
#include "vehicle/WheelScriptAndroid.h"
#include "vehicle/WheelScriptPC.h"

namespace test::vehicle {
namespace {

// Puts a real truck into a chosen state and calls one wheel's rule methods by hand. A test writes
// the input, the body's velocity or the shared CarControleScript, calls a method such as HandBrake
// or TorqueControle, and reads the result off that wheel's collider. Most calls are made without a
// frame in between, because a frame runs the scripts themselves and would change values such as
// currentSpeed. The script type picks the matching template, so one fixture serves both the
// keyboard and the touch wheels.
template <class Script>
class TruckWheels : public VehicleTest {
protected:
    void SetUp() override {
        load(Json::array({instance(std::is_same_v<Script, WheelScriptPC> ? "army_truck" : "army_truck_touch", "Truck")}));
        truck = world.find("Truck");
        car = truck->getComponent<CarControleScript>();
        body = truck->getComponent<eng::Rigidbody>();
        steps(1);  // starts every script
    }
    // The name must be a child of the truck that carries this Script, since neither lookup is
    // checked for null.
    Script& wheel(const char* name) { return *truck->transform().find(name)->gameObject().template getComponent<Script>(); }
    eng::WheelCollider& collider(const char* name) { return *wheel(name).wheel(); }
    // Reads the first material slot, where the hand brake shows its light. Tests compare the
    // pointer with the car's own materials.
    const eng::Material* backLight() {
        return car->backLightObject->template getComponent<eng::MeshRenderer>()->materials.at(0);
    }

    eng::GameObject* truck = nullptr;
    // Speed, limits and the braked flag live here, not on the wheels, so a test sets them once for
    // whichever wheel it calls.
    CarControleScript* car = nullptr;
    eng::Rigidbody* body = nullptr;
};

using KeyboardWheels = TruckWheels<WheelScriptPC>;
using TouchWheels = TruckWheels<WheelScriptAndroid>;

TEST_F(KeyboardWheels, SteeringRangeNarrowsWithBodySpeedAndInvertSteerNegates) {
    car->lowestSteerAtSpeed = 50;
    car->lowSpeedSteerAngel = 10;
    car->highSpeedSteerAngel = 1;
    world.input().setAxis("Horizontal", 0.5f);
    // Runs a frame with the new axis value before SteerControle is called by hand.
    steps(1);
    const struct {
        float velocity;
        bool invert;
        float angle;
    } cases[] = {{0, false, 5}, {0, true, -5}, {25, false, 2.75f}, {25, true, -2.75f}, {75, false, 0.5f}, {75, true, -0.5f}};
    // At 25 of 50 the range is halfway between 10 and 1, so 5.5, and half an axis gives 2.75. At
    // 75 the range stays at 1, which gives 0.5. The velocity is set right before the call, so the
    // body's speed must be read inside SteerControle.
    for (const auto& c : cases) {
        auto& w = wheel("WheelFL");
        w.invertSteer = c.invert;
        body->setVelocity({0, 0, c.velocity});
        w.SteerControle();
        EXPECT_NEAR(collider("WheelFL").steerAngle, c.angle, 1e-3) << "velocity " << c.velocity << " invert " << c.invert;
    }
}

TEST_F(TouchWheels, TiltSteersWithTheSameRange) {
    car->lowestSteerAtSpeed = 50;
    car->lowSpeedSteerAngel = 10;
    car->highSpeedSteerAngel = 1;
    // A sideways tilt of 0.5 plays the part of the axis, so the angles match the keyboard ones. No
    // step follows, so SteerControle has to read the tilt itself.
    world.input().setAcceleration({0.5f, 0, -1});
    const struct {
        float velocity;
        bool invert;
        float angle;
    } cases[] = {{0, false, 5}, {0, true, -5}, {25, false, 2.75f}, {75, true, -0.5f}};
    for (const auto& c : cases) {
        auto& w = wheel("WheelFR");
        w.invertSteer = c.invert;
        body->setVelocity({0, 0, c.velocity});
        w.SteerControle();
        EXPECT_NEAR(collider("WheelFR").steerAngle, c.angle, 1e-3) << "velocity " << c.velocity;
    }
}

TEST_F(KeyboardWheels, MotorIsCutAtTopSpeedAndAtFullReverse) {
    world.input().setAxis("Vertical", 1);
    steps(1);
    // The car's numbers are set after the step because a frame works out currentSpeed anew and the
    // nitro script sets maxTorque.
    car->maxTorque = 50;
    car->topSpeed = 150;
    car->maxReverseSpeed = 50;
    const struct {
        float speed, torque;
    } cases[] = {{149, 50}, {150, 0}, {151, 0}, {-49, 50}, {-50, 0}, {0, 50}};
    // Both limits are exclusive: 149 and -49 still get the full 50, while 150 and -50 get nothing.
    for (const auto& c : cases) {
        car->currentSpeed = c.speed;
        wheel("WheelRL").TorqueControle();
        EXPECT_FLOAT_EQ(collider("WheelRL").motorTorque, c.torque) << "speed " << c.speed;
    }
    // A speed of 10 is well inside both limits, so only the braked flag can account for the zero
    // torque.
    car->currentSpeed = 10;
    car->braked = true;
    wheel("WheelRL").TorqueControle();
    EXPECT_FLOAT_EQ(collider("WheelRL").motorTorque, 0) << "the hand brake cuts the motor";
}

TEST_F(KeyboardWheels, EngineBrakeActsOnEveryRoleWhileNoDriveKeyIsHeld) {
    // Each pass releases the key first and then holds it, so the brake is seen coming on and going
    // off for every role, including wheels without a motor.
    for (wheelType role : {wheelType::Steer, wheelType::SteerAndMotor, wheelType::Motor, wheelType::JustAWheel}) {
        wheel("WheelFL").typeOfWheel = role;
        world.input().setKey(eng::Key::Up, false);
        steps(1);
        EXPECT_FLOAT_EQ(collider("WheelFL").brakeTorque, car->decellarationSpeed) << "role " << static_cast<int>(role);
        world.input().setKey(eng::Key::Up, true);
        steps(1);
        EXPECT_FLOAT_EQ(collider("WheelFL").brakeTorque, 0) << "role " << static_cast<int>(role);
    }
}

TEST_F(KeyboardWheels, HandBrakeByCurrentSpeedAndItsRelease) {
    // The grip is taken from the loaded template before any braking, so the release is compared
    // with the scene's own values.
    const float sceneForward = collider("WheelRL").forwardFriction.stiffness;
    const float sceneSideways = collider("WheelRL").sidewaysFriction.stiffness;
    // Three ranges of speed: nearly stopped keeps the scene's grip and the idle light, driving
    // forward drops the grip to 0.05 and 0.085, and rolling back sets both to 1. The last two show
    // the brake light.
    const struct {
        float speed, forward, sideways;
        const eng::Material* light;
    } cases[] = {
        {0.5f, sceneForward, sceneSideways, car->idleLightMaterial},
        {20, 0.05f, 0.085f, car->brakeLightMaterial},
        {-3, 1, 1, car->brakeLightMaterial},
    };
    for (const auto& c : cases) {
        auto& w = wheel("WheelRL");
        auto& wc = collider("WheelRL");
        // Grip is put back before each case so that none depends on what the one before it left
        // behind.
        wc.forwardFriction.stiffness = sceneForward;
        wc.sidewaysFriction.stiffness = sceneSideways;
        car->currentSpeed = c.speed;
        car->braked = true;
        // Any torque other than zero would do; it makes the cut by HandBrake visible.
        wc.motorTorque = 77;
        w.HandBrake();
        EXPECT_FLOAT_EQ(wc.forwardFriction.stiffness, c.forward) << "speed " << c.speed;
        EXPECT_FLOAT_EQ(wc.sidewaysFriction.stiffness, c.sideways) << "speed " << c.speed;
        // The lower sideways peak, the brake torque and the motor cut apply at all three speeds,
        // unlike the grip.
        EXPECT_FLOAT_EQ(wc.sidewaysFriction.extremumValue, 300) << "speed " << c.speed;
        EXPECT_FLOAT_EQ(wc.brakeTorque, car->maxBrakeTorque) << "speed " << c.speed;
        EXPECT_FLOAT_EQ(wc.motorTorque, 0) << "speed " << c.speed;
        EXPECT_EQ(backLight(), c.light) << "speed " << c.speed;

        // The speed is left as it was, so the release must restore the grip whichever of the three
        // ranges the braking was in.
        car->braked = false;
        w.HandBrake();
        EXPECT_FLOAT_EQ(wc.forwardFriction.stiffness, sceneForward) << "released after speed " << c.speed;
        EXPECT_FLOAT_EQ(wc.sidewaysFriction.stiffness, sceneSideways) << "released after speed " << c.speed;
        EXPECT_FLOAT_EQ(wc.sidewaysFriction.extremumValue, 10000);
        EXPECT_FLOAT_EQ(wc.brakeTorque, 0);
    }
}

TEST_F(KeyboardWheels, HandBrakeSlipSkipsSteerAndMotorWheelsButReleaseRestoresThem) {
    auto& w = wheel("WheelRL");
    auto& wc = collider("WheelRL");
    w.typeOfWheel = wheelType::SteerAndMotor;
    const float sceneForward = wc.forwardFriction.stiffness;
    car->currentSpeed = 20;
    car->braked = true;
    w.HandBrake();
    // At 20 a motor wheel would drop to 0.05. This role keeps its grip, yet the sideways peak
    // still falls to 300.
    EXPECT_FLOAT_EQ(wc.forwardFriction.stiffness, sceneForward);
    EXPECT_FLOAT_EQ(wc.sidewaysFriction.extremumValue, 300);
    // The brake left this value alone, so it is changed by hand. Otherwise a release that restored
    // nothing would pass as well.
    wc.forwardFriction.stiffness = 0.3f;
    car->braked = false;
    w.HandBrake();
    EXPECT_FLOAT_EQ(wc.forwardFriction.stiffness, sceneForward);
}

TEST_F(KeyboardWheels, SteerWheelsLoseGripRollingBackwards) {
    auto& w = wheel("WheelFL");
    auto& wc = collider("WheelFL");
    const float sceneForward = wc.forwardFriction.stiffness, sceneSideways = wc.sidewaysFriction.stiffness;
    // Backward and other speeds alternate, so each return to the scene's grip follows a real loss
    // of it. Standing still counts as not rolling backwards.
    const struct {
        float speed, forward, sideways;
    } cases[] = {{-1, 0.05f, 0.085f}, {0, sceneForward, sceneSideways}, {-20, 0.05f, 0.085f}, {5, sceneForward, sceneSideways}};
    for (const auto& c : cases) {
        car->currentSpeed = c.speed;
        w.ReverseSlip();
        EXPECT_FLOAT_EQ(wc.forwardFriction.stiffness, c.forward) << "speed " << c.speed;
        EXPECT_FLOAT_EQ(wc.sidewaysFriction.stiffness, c.sideways) << "speed " << c.speed;
    }
    car->currentSpeed = -5;
    wheel("WheelRL").ReverseSlip();
    // The expected value was read from WheelFL, so this relies on both wheels having the same
    // sideways stiffness in the template.
    EXPECT_FLOAT_EQ(collider("WheelRL").sidewaysFriction.stiffness, sceneSideways) << "motor wheels keep their grip";
}

TEST_F(TouchWheels, TwoFingersBrakeThenReverseAndNoFingerDrivesForward) {
    auto& w = wheel("WheelRL");
    // Fingers from n upwards are ended rather than left out, because a touch from an earlier case
    // would stay down. Two steps pass before the count is checked.
    auto fingers = [&](int n) {  // leaves exactly n fingers on the screen
        for (int id = 0; id < 2; ++id)
            world.input().setTouch(id, id < n ? eng::TouchPhase::Stationary : eng::TouchPhase::Ended, {100.0f + id * 50, 100});
        steps(2);
        ASSERT_EQ(world.input().touchCount(), n);
    };
    const struct {
        int fingers;
        float speed;
        bool brakedBefore;
        bool braked;
        float accelerationBefore, acceleration;
    } cases[] = {
        {2, 30, false, true, 0.7f, 0.7f},     // brakes, keeps driving input
        {2, 0.5f, true, false, 0.7f, -0.7f},  // nearly stopped: reverses
        {1, 30, true, true, -0.7f, -0.7f},    // one finger changes nothing
        {0, 30, true, false, -0.7f, 0.7f},    // no finger: forward again
    };
    for (const auto& c : cases) {
        fingers(c.fingers);
        // Set after fingers, whose frames run the scripts and could overwrite the speed, the brake
        // flag, the acceleration and the torque.
        car->currentSpeed = c.speed;
        car->braked = c.brakedBefore;
        w.acceleration = c.accelerationBefore;
        car->maxTorque = 50;
        w.touchRule();
        EXPECT_EQ(car->braked, c.braked) << c.fingers << " fingers at " << c.speed;
        EXPECT_FLOAT_EQ(w.acceleration, c.acceleration) << c.fingers << " fingers at " << c.speed;
        // A braked car gets no motor torque, which would hide the sign of the acceleration. With
        // the flag cleared, the reversing case shows 50 x -0.7 = -35.
        car->braked = false;
        w.TorqueControle();
        EXPECT_FLOAT_EQ(collider("WheelRL").motorTorque, 50 * c.acceleration);
    }
}

}  // namespace
}  // namespace test::vehicle
