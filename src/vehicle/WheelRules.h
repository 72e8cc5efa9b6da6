// WheelRules: what both wheel scripts (touch and keyboard) do in the same way. Roles are the
// numbers of the wheel-role enumerations: 0 steer, 1 steer and motor, 2 motor, 3 just a wheel.
#pragma once

#include "platform/physics/WheelCollider.h"
#include "vehicle/CarControleScript.h"

namespace vehicle {

inline constexpr float kSlipSidewayFriction = 0.085f;
inline constexpr float kSlipForwardFriction = 0.05f;
inline constexpr float kHeldSidewaysExtremum = 300;
inline constexpr float kFreeSidewaysExtremum = 10000;

inline bool steers(int role) { return role == 0 || role == 1; }
inline bool drives(int role) { return role == 1 || role == 2; }
// Motor wheels, and steer-and-motor wheels while the hand brake is off.
inline bool inRearSlipGroup(int role, bool braked) { return role == 2 || (role == 1 && !braked); }
// Steer wheels, and steer-and-motor wheels while the hand brake is off.
inline bool inFrontSlipGroup(int role, bool braked) { return role == 0 || (role == 1 && !braked); }

// Sets the stiffness of both friction curves, leaving their other values alone.
inline void setStiffness(eng::WheelCollider& wheel, float forward, float sideways) {
    eng::WheelFrictionCurve f = wheel.forwardFriction;
    f.stiffness = forward;
    wheel.forwardFriction = f;
    eng::WheelFrictionCurve s = wheel.sidewaysFriction;
    s.stiffness = sideways;
    wheel.sidewaysFriction = s;
}

// True when the drive torque is cut: at or beyond the speed limits, or under the hand brake.
inline bool motorCut(const CarControleScript& car) {
    return car.currentSpeed >= car.topSpeed || car.currentSpeed <= -car.maxReverseSpeed || car.braked;
}

// The hand brake of a hand-brake wheel for one physics step. `rearSlip` applies the wheel's
// own rear-slip group rule with the given stiffness values.
template <class RearSlip>
void handBrake(eng::WheelCollider& wheel, CarControleScript& car, float myForward, float mySideway, float slipForward,
               float slipSideway, RearSlip&& rearSlip) {
    if (car.braked) {
        if (car.currentSpeed > 1)
            rearSlip(slipForward, slipSideway);
        else if (car.currentSpeed < 0)
            rearSlip(1.0f, 1.0f);
        eng::WheelFrictionCurve s = wheel.sidewaysFriction;
        s.extremumValue = kHeldSidewaysExtremum;
        wheel.sidewaysFriction = s;
        wheel.brakeTorque = car.maxBrakeTorque;
        wheel.motorTorque = 0;
        bool moving = car.currentSpeed >= 1 || car.currentSpeed <= -1;
        car.setBackLight(moving ? car.brakeLightMaterial : car.idleLightMaterial);
    } else {
        eng::WheelFrictionCurve s = wheel.sidewaysFriction;
        s.extremumValue = kFreeSidewaysExtremum;
        wheel.sidewaysFriction = s;
        wheel.brakeTorque = 0;
        rearSlip(myForward, mySideway);
    }
}

}  // namespace vehicle
