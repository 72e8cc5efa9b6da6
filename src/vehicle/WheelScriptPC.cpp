/*
 * Writes player input and the car's limits to one wheel collider, in two passes. Start-up looks up
 * the collider and the root's car script, stores the grip values and then joins the car's wheel
 * list. From there physicsStep sets torque, steer angle and brake torque, while the frame pass
 * moves the mesh and picks the grip for rolling forwards or backwards. Grip is written from both
 * passes, through setters that first check the wheel's role and the car's braked flag.
 */
#include "vehicle/WheelScriptPC.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/VehicleRules.h"
#include "vehicle/WheelRules.h"

// These numbers match the wheelType enum, which role() hands to the vehicle rules as an int, so
// Motor arrives there as 2; change both together.
CONVOY_REGISTER_ENUM(wheelType, {{"Steer", 0}, {"SteerAndMotor", 1}, {"Motor", 2}, {"JustAWheel", 3}});

CONVOY_REGISTER(WheelScriptPC) {
    c.summary("The keyboard wheel script, beside the WheelCollider of every wheel of a player car: each physics "
              "step it turns the \"Vertical\" (drive, reverse) and \"Horizontal\" (steer) axes and the car's "
              "CarControleScript limits into the wheel's torque, steering, brake and grip, and keeps the wheel mesh "
              "on the ground, spinning and steered; letting go of the drive keys brakes gently.");
    c.field("typeOfWheel", &WheelScriptPC::typeOfWheel)
        .meaning("The wheel's role: Steer (turns with the steering), Motor (driven), SteerAndMotor (both) or "
                 "JustAWheel (neither).");
    c.field("handBreakable", &WheelScriptPC::handBreakable)
        .meaning("Whether the hand brake acts on this wheel.");
    c.field("invertSteer", &WheelScriptPC::invertSteer)
        .meaning("Turns the wheel the other way (rear-wheel steering).");
    c.field("wheelTransform", &WheelScriptPC::wheelTransform)
        .meaning("The visible wheel mesh that it spins and steers.");
    c.op("SetValues", &WheelScriptPC::SetValues);
    c.op("WheelPosition", &WheelScriptPC::WheelPosition);
    c.op("SteerControle", &WheelScriptPC::SteerControle);
    c.op("TorqueControle", &WheelScriptPC::TorqueControle);
    c.op("HandBrake", &WheelScriptPC::HandBrake);
    c.op("ReverseSlip", &WheelScriptPC::ReverseSlip);
    c.op("SetRearSlip", &WheelScriptPC::SetRearSlip);
    c.op("SetFrontSlip", &WheelScriptPC::SetFrontSlip);
    c.op("Decellaration", &WheelScriptPC::Decellaration);
}

void WheelScriptPC::onStart() {
    wheelCollider = getComponent<eng::WheelCollider>();
    carScript = dynamic_cast<CarControleScript*>(gameObject().root().getComponent("CarControleScript"));
    // Needs the collider found above, and comes before addWheel so that the car is handed a wheel
    // whose grip values are already set.
    SetValues();
    carScript->addWheel(*this);
}

// What the collider holds at this moment becomes the normal grip that ReverseSlip puts back, so
// run it before any slip stiffness has been written.
void WheelScriptPC::SetValues() {
    myForwardFriction = wheelCollider->forwardFriction.stiffness;
    mySidewayFriction = wheelCollider->sidewaysFriction.stiffness;
    slipSidewayFriction = vehicle::kSlipSidewayFriction;
    slipForwardFriction = vehicle::kSlipForwardFriction;
}

void WheelScriptPC::onFrame() {
    WheelPosition();
    ReverseSlip();
    vehicle::spinVisibleWheel(*wheelCollider, *wheelTransform, world().time().deltaTime, vehicle::steers(role()));
}

void WheelScriptPC::physicsStep() {
    if (vehicle::drives(role())) TorqueControle();
    if (vehicle::steers(role())) SteerControle();
    if (handBreakable) HandBrake();
    // Decellaration assigns brakeTorque outright, 0 while a drive key is held, so skipping it
    // under the braked flag leaves the torque on the wheel as it stands.
    if (!carScript->braked) Decellaration();
}

void WheelScriptPC::WheelPosition() { vehicle::placeVisibleWheel(transform(), *wheelCollider, *wheelTransform); }

void WheelScriptPC::SteerControle() {
    auto* body = gameObject().root().getComponent<eng::Rigidbody>();
    // The length drops the direction, so reversing at 10 gives the same range as driving forwards
    // at 10. steerRange also fills speedFactor. With a range of 20 and input -0.5 the angle is
    // -10, or 10 when inverted.
    float v = glm::length(body->velocity());
    float range = vehicle::steerRange(v, carScript->lowestSteerAtSpeed, carScript->lowSpeedSteerAngel,
                                      carScript->highSpeedSteerAngel, &speedFactor);
    float input = world().input().getAxis("Horizontal");
    if (invertSteer) input = -input;
    wheelCollider->steerAngle = range * input;
}

void WheelScriptPC::TorqueControle() {
    if (vehicle::motorCut(*carScript))
        wheelCollider->motorTorque = 0;
    else
        wheelCollider->motorTorque = carScript->maxTorque * world().input().getAxis("Vertical");
}

void WheelScriptPC::HandBrake() {
    vehicle::handBrake(*wheelCollider, *carScript, myForwardFriction, mySidewayFriction, slipForwardFriction,
                       slipSidewayFriction, [this](float f, float s) { SetRearSlip(f, s); });
}

void WheelScriptPC::ReverseSlip() {
    // Standing still counts as forwards. This runs each frame, so normal grip comes back without a
    // separate reset.
    if (carScript->currentSpeed >= 0)
        SetFrontSlip(myForwardFriction, mySidewayFriction);
    else
        SetFrontSlip(slipForwardFriction, slipSidewayFriction);
}

void WheelScriptPC::SetRearSlip(float currentForwardFriction, float currentSidewayFriction) {
    if (vehicle::inRearSlipGroup(role(), carScript->braked))
        vehicle::setStiffness(*wheelCollider, currentForwardFriction, currentSidewayFriction);
}

void WheelScriptPC::SetFrontSlip(float currentForwardFriction, float currentSidewayFriction) {
    if (vehicle::inFrontSlipGroup(role(), carScript->braked))
        vehicle::setStiffness(*wheelCollider, currentForwardFriction, currentSidewayFriction);
}

void WheelScriptPC::Decellaration() {
    // Reaches driven and undriven wheels alike, since physicsStep calls it without a role check.
    wheelCollider->brakeTorque = world().input().getButton("Vertical") ? 0.0f : carScript->decellarationSpeed;
}
