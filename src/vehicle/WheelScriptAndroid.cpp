/*
 * Works one wheel of a car from the touch count and the tilt of the device. Each frame touchRule
 * turns the number of fingers into a throttle and the car's shared braked flag, and the front grip
 * and the mesh follow; each physics step applies torque, steering and hand brake from those
 * values. Limits and speed come from the CarControleScript on the root object, so onStart must
 * have found it and the collider before the other methods run.
 */
#include "vehicle/WheelScriptAndroid.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/VehicleRules.h"
#include "vehicle/WheelRules.h"

CONVOY_REGISTER_ENUM(wheelTypes, {{"Steer", 0}, {"SteerAndMotor", 1}, {"Motor", 2}, {"JustAWheel", 3}});

CONVOY_REGISTER(WheelScriptAndroid) {
    c.summary("The touch and tilt wheel script, beside the WheelCollider of every wheel of a player car: each "
              "physics step it turns the player's input and the car's CarControleScript limits into the wheel's "
              "torque, steering, brake and grip, and keeps the wheel mesh on the ground, spinning and steered. The "
              "car drives forward by itself, tilting steers, and two fingers brake and then reverse.");
    c.field("acceleration", &WheelScriptAndroid::acceleration)
        .meaning("The throttle it drives forward with by itself, 0 to 1.");
    c.field("typeOfWheel", &WheelScriptAndroid::typeOfWheel)
        .meaning("The wheel's role: Steer (turns with the steering), Motor (driven), SteerAndMotor (both) or "
                 "JustAWheel (neither).");
    c.field("handBreakable", &WheelScriptAndroid::handBreakable)
        .meaning("Whether the hand brake acts on this wheel.");
    c.field("invertSteer", &WheelScriptAndroid::invertSteer)
        .meaning("Turns the wheel the other way (rear-wheel steering).");
    c.field("wheelTransform", &WheelScriptAndroid::wheelTransform)
        .meaning("The visible wheel mesh that it spins and steers.");
    c.op("SetValues", &WheelScriptAndroid::SetValues);
    c.op("WheelPosition", &WheelScriptAndroid::WheelPosition);
    c.op("SteerControle", &WheelScriptAndroid::SteerControle);
    c.op("TorqueControle", &WheelScriptAndroid::TorqueControle);
    c.op("HandBrake", &WheelScriptAndroid::HandBrake);
    c.op("ReverseSlip", &WheelScriptAndroid::ReverseSlip);
    c.op("SetRearSlip", &WheelScriptAndroid::SetRearSlip);
    c.op("SetFrontSlip", &WheelScriptAndroid::SetFrontSlip);
}

void WheelScriptAndroid::onStart() {
    wheelCollider = getComponent<eng::WheelCollider>();
    carScript = dynamic_cast<CarControleScript*>(gameObject().root().getComponent("CarControleScript"));
    SetValues();
    carScript->addWheel(*this);
}

// Must run before a slip is set: it takes the collider's present stiffness as the normal grip, and
// during a slip it would store 0.05 and 0.085 as normal.
void WheelScriptAndroid::SetValues() {
    myForwardFriction = wheelCollider->forwardFriction.stiffness;
    mySidewayFriction = wheelCollider->sidewaysFriction.stiffness;
    slipSidewayFriction = vehicle::kSlipSidewayFriction;
    slipForwardFriction = vehicle::kSlipForwardFriction;
}

// touchRule goes first so that the grip choice in ReverseSlip sees this frame's braked flag.
void WheelScriptAndroid::onFrame() {
    touchRule();
    WheelPosition();
    ReverseSlip();
    vehicle::spinVisibleWheel(*wheelCollider, *wheelTransform, world().time().deltaTime, vehicle::steers(role()));
}

// HandBrake comes last, so its zero torque and full brake replace what TorqueControle wrote.
void WheelScriptAndroid::physicsStep() {
    if (vehicle::drives(role())) TorqueControle();
    if (vehicle::steers(role())) SteerControle();
    if (handBreakable) HandBrake();
}

void WheelScriptAndroid::WheelPosition() { vehicle::placeVisibleWheel(transform(), *wheelCollider, *wheelTransform); }

void WheelScriptAndroid::SteerControle() {
    auto* body = gameObject().root().getComponent<eng::Rigidbody>();
    float v = glm::length(body->velocity());
    // With 30 degrees at low speed, 10 at high speed and a limit speed of 20, a speed of 10 gives
    // a range of 20; a tilt of 0.5 then steers 10 degrees, or -10 inverted. The speed has no sign
    // here, so reversing narrows the range too.
    float range = vehicle::steerRange(v, carScript->lowestSteerAtSpeed, carScript->lowSpeedSteerAngel,
                                      carScript->highSpeedSteerAngel, &speedFactor);
    float input = world().input().acceleration().x;
    if (invertSteer) input = -input;
    wheelCollider->steerAngle = range * input;
}

void WheelScriptAndroid::TorqueControle() {
    // With a maxTorque of 50 a throttle of 0.7 gives 35, and -0.7 gives -35 for reverse.
    if (vehicle::motorCut(*carScript))
        wheelCollider->motorTorque = 0;
    else
        wheelCollider->motorTorque = carScript->maxTorque * acceleration;
}

void WheelScriptAndroid::HandBrake() {
    vehicle::handBrake(*wheelCollider, *carScript, myForwardFriction, mySidewayFriction, slipForwardFriction,
                       slipSidewayFriction, [this](float f, float s) { SetRearSlip(f, s); });
}

// A speed of 0 counts as forward; only rolling backwards puts the front group on the slip
// stiffness.
void WheelScriptAndroid::ReverseSlip() {
    if (carScript->currentSpeed >= 0)
        SetFrontSlip(myForwardFriction, mySidewayFriction);
    else
        SetFrontSlip(slipForwardFriction, slipSidewayFriction);
}

// Under the hand brake a SteerAndMotor wheel is in neither slip group, so both setters leave its
// stiffness at the last value.
void WheelScriptAndroid::SetRearSlip(float currentForwardFriction, float currentSidewayFriction) {
    if (vehicle::inRearSlipGroup(role(), carScript->braked))
        vehicle::setStiffness(*wheelCollider, currentForwardFriction, currentSidewayFriction);
}

void WheelScriptAndroid::SetFrontSlip(float currentForwardFriction, float currentSidewayFriction) {
    if (vehicle::inFrontSlipGroup(role(), carScript->braked))
        vehicle::setStiffness(*wheelCollider, currentForwardFriction, currentSidewayFriction);
}

void WheelScriptAndroid::touchRule() {
    int n = world().input().touchCount();
    // Two fingers at speed 40 brake; once the speed is below 1 the brake is let go and -0.7 backs
    // the car for as long as both stay down. One finger, or three, changes nothing, so the last
    // state holds.
    if (n == 2) {
        carScript->braked = true;
        if (carScript->currentSpeed < 1) {
            acceleration = -0.7f;
            carScript->braked = false;
        }
    } else if (n == 0) {
        carScript->braked = false;
        acceleration = 0.7f;
    }
}
