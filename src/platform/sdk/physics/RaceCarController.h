// RaceCarController: the vehicle-physics car controller of a player's race car, on the car's
// root object beside its rigid body and the audio source of the engine.
//
// It drives four wheel physics components of our own wheel model (the front pair steers, the
// rear pair drives): an engine with a torque curve over its rpm, a gearbox that shifts up and
// down by engine rpm, steering whose range eases from `lowSpeedSteer` at rest to
// `highSpeedSteer` at `steerEaseSpeed`, brakes on all wheels, a hand brake on the rear wheels,
// traction help (drive torque cut while the driven wheels spin faster than the car moves) and
// stability help (a yaw torque against a spin beyond what the steering asks for).
//
// Input: "Vertical" (throttle forward, brake or reverse backward), "Horizontal" (steer) and
// "Jump" (hand brake), so that keyboard, gamepad and the touch buttons drive it alike; a
// driver program (the autopilot) can set the same four inputs through setDriverInput.
//
// Disabled, the car has no drive and takes no input: the motor torque is 0 and every wheel is
// braked with `holdBrakeTorque`, so the car stands still. Enabled, the player drives. The GUI
// pass draws a speedometer label, in km/h, or in mph while the preference "speedUnit" reads
// "mph" (the player's setting); the engine pitch follows the engine rpm.
#pragma once

#include <optional>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/physics/WheelCollider.h"

class RaceCarController : public eng::Component {
    CONVOY_COMPONENT(RaceCarController)
public:
    eng::Ref<eng::WheelCollider> wheelFL;
    eng::Ref<eng::WheelCollider> wheelFR;
    eng::Ref<eng::WheelCollider> wheelRL;
    eng::Ref<eng::WheelCollider> wheelRR;
    eng::Vec3 centerOfMass{0, -0.3f, 0};
    float maxEngineTorque = 260;    // N m at the crank, at the top of the curve
    float peakTorqueRpm = 4200;
    float idleRpm = 900;
    float maxRpm = 7000;
    float shiftUpRpm = 6200;
    float shiftDownRpm = 2600;
    std::vector<float> gearRatios{3.2f, 2.1f, 1.5f, 1.15f, 0.92f};
    float reverseRatio = 3.0f;
    float finalDrive = 3.6f;
    float maxBrakeTorque = 1500;    // per wheel
    float handBrakeTorque = 3000;   // rear wheels
    float holdBrakeTorque = 5000;   // every wheel while the controller is disabled
    float lowSpeedSteer = 32;       // degrees at rest
    float highSpeedSteer = 7;       // degrees from steerEaseSpeed on
    float steerEaseSpeed = 140;     // km/h
    float steerRate = 140;          // degrees per second the wheels turn towards the input
    float tractionSlip = 3;         // m/s of driven-wheel slip from which the drive is cut
    float stabilityGain = 0.6f;     // share of excess yaw rate taken out per step
    float maxReverseSpeed = 30;     // km/h
    const eng::GuiSkin* guiSkin = nullptr;

    // Read-outs.
    float speedKmh() const { return speedKmh_; }
    float engineRpm() const { return engineRpm_; }
    int gear() const { return gear_; }  // 1 ... number of gears, -1 reverse

    // Inputs from a driver program, used in place of the input axes from the next physics step
    // on: throttle -1 ... 1 (backward brakes, then reverses), steer -1 ... 1, hand brake.
    void setDriverInput(float throttle, float steer, bool handBrake);
    void clearDriverInput();
    bool hasDriverInput() const { return driver_.has_value(); }

    // Torque at the crank for an engine rpm (a smooth curve, 35 % at idle, 100 % at the peak).
    float torqueAt(float rpm) const;
    // The gear after one shift decision at an engine rpm (1-based; reverse is not shifted).
    int shiftedGear(int gear, float rpm) const;
    // The steering range in degrees at a speed in km/h.
    float steerRange(float kmh) const;

private:
    struct DriverInput {
        float throttle = 0, steer = 0;
        bool handBrake = false;
    };

    void onStart() override;
    void onEnabled() override;
    void onDisabled() override;
    void onPhysicsStep() override;
    void onFrame() override;
    void onGui() override;

    void hold();

    std::optional<DriverInput> driver_;
    float speedKmh_ = 0;
    float engineRpm_ = 0;
    int gear_ = 1;
    float steer_ = 0;
};
