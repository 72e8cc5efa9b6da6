// WheelScriptPC: the keyboard wheel script, beside a wheel physics component on every wheel
// of a player car. It turns the player's input and the limits of the car's CarControleScript
// (found by class name on the root object) into the wheel's motor torque, steer angle, brake
// torque and friction stiffness, and keeps the visible wheel mesh on the ground, spinning and
// turned with the steering.
//
// The "Vertical" axis drives and reverses, "Horizontal" steers, and releasing the drive keys
// puts the engine-brake torque (decellarationSpeed) on every wheel.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/CarControleScript.h"

enum class wheelType { Steer = 0, SteerAndMotor = 1, Motor = 2, JustAWheel = 3 };

class WheelScriptPC : public eng::Component {
    CONVOY_COMPONENT(WheelScriptPC)
public:

    wheelType typeOfWheel = wheelType::Steer;
    bool handBreakable = false;
    bool invertSteer = false;
    eng::Ref<eng::Transform> wheelTransform;

    // Reads the scene's friction stiffness; sets the slip stiffness values.
    void SetValues();
    // Places the visible wheel on the ground (or at full extension).
    void WheelPosition();
    // Steer angle from the input and the speed-dependent range (steering wheels).
    void SteerControle();
    // Motor torque from the input, cut at the speed limits and under the hand brake (driven wheels).
    void TorqueControle();
    // The hand brake of a hand-brake wheel.
    void HandBrake();
    // Steering wheels lose grip while the car rolls backwards.
    void ReverseSlip();
    void SetRearSlip(float currentForwardFriction, float currentSidewayFriction);
    void SetFrontSlip(float currentForwardFriction, float currentSidewayFriction);
    // Engine-brake torque while neither drive key is held.
    void Decellaration();

    // This wheel's share of a physics step: drive torque, steering, hand brake, engine brake.
    // The car's CarControleScript runs it for every wheel before it polls "Jump".
    void physicsStep();

    int role() const { return static_cast<int>(typeOfWheel); }
    float speedFactorValue() const { return speedFactor; }
    eng::WheelCollider* wheel() const { return wheelCollider.get(); }

private:
    void onStart() override;
    void onFrame() override;

    float speedFactor = 0;
    eng::Ref<eng::WheelCollider> wheelCollider;
    eng::Ref<CarControleScript> carScript;
    float mySidewayFriction = 0;
    float myForwardFriction = 0;
    float slipSidewayFriction = 0;
    float slipForwardFriction = 0;
};
