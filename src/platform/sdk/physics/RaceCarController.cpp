/*
 * Turns driver input into wheel torques, brake torques and steering angles once per physics step.
 * onPhysicsStep reads either the stored driver input or the input axes, then works through
 * steering, gear choice, drive and brakes, traction and stability in that order, each stage using
 * results of the ones before. The speed and engine rpm it stores feed the engine pitch in onFrame
 * and the label in onGui. While the component is disabled, hold keeps the wheels braked.
 */
#include "platform/sdk/physics/RaceCarController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"

CONVOY_REGISTER(RaceCarController) {
    c.field("wheelFL", &RaceCarController::wheelFL);
    c.field("wheelFR", &RaceCarController::wheelFR);
    c.field("wheelRL", &RaceCarController::wheelRL);
    c.field("wheelRR", &RaceCarController::wheelRR);
    c.field("centerOfMass", &RaceCarController::centerOfMass);
    c.field("maxEngineTorque", &RaceCarController::maxEngineTorque);
    c.field("peakTorqueRpm", &RaceCarController::peakTorqueRpm);
    c.field("idleRpm", &RaceCarController::idleRpm);
    c.field("maxRpm", &RaceCarController::maxRpm);
    c.field("shiftUpRpm", &RaceCarController::shiftUpRpm);
    c.field("shiftDownRpm", &RaceCarController::shiftDownRpm);
    c.field("gearRatios", &RaceCarController::gearRatios);
    c.field("reverseRatio", &RaceCarController::reverseRatio);
    c.field("finalDrive", &RaceCarController::finalDrive);
    c.field("maxBrakeTorque", &RaceCarController::maxBrakeTorque);
    c.field("handBrakeTorque", &RaceCarController::handBrakeTorque);
    c.field("holdBrakeTorque", &RaceCarController::holdBrakeTorque);
    c.field("lowSpeedSteer", &RaceCarController::lowSpeedSteer);
    c.field("highSpeedSteer", &RaceCarController::highSpeedSteer);
    c.field("steerEaseSpeed", &RaceCarController::steerEaseSpeed);
    c.field("steerRate", &RaceCarController::steerRate);
    c.field("tractionSlip", &RaceCarController::tractionSlip);
    c.field("stabilityGain", &RaceCarController::stabilityGain);
    c.field("maxReverseSpeed", &RaceCarController::maxReverseSpeed);
    c.field("guiSkin", &RaceCarController::guiSkin);
}

void RaceCarController::setDriverInput(float throttle, float steer, bool handBrake) {
    // Clamped here because the physics step uses stored values as they are. They stay in force
    // until replaced or cleared.
    driver_ = DriverInput{std::clamp(throttle, -1.0f, 1.0f), std::clamp(steer, -1.0f, 1.0f), handBrake};
}

void RaceCarController::clearDriverInput() { driver_.reset(); }

// A quarter sine rises from idle to the peak, then a straight line falls to 70 % at maxRpm. With
// the defaults that is 91 N m at 900 rpm, 260 at 4200, 221 at 5600 and 182 at 7000. idleRpm must
// lie below peakTorqueRpm, since their difference is a divisor.
float RaceCarController::torqueAt(float rpm) const {
    float r = std::clamp(rpm, idleRpm, maxRpm);
    float t;
    if (r <= peakTorqueRpm)
        t = 0.35f + 0.65f * std::sin((r - idleRpm) / (peakTorqueRpm - idleRpm) * 1.5707963f);
    else
        t = 1.0f - 0.3f * (r - peakTorqueRpm) / (maxRpm - peakTorqueRpm);
    return maxEngineTorque * t;
}

// Moves one gear at most per call. The gap between the two thresholds stops it from hunting:
// shifting from first to second at 6200 rpm drops the engine to about 4070, well above the default
// 2600 for shifting down.
int RaceCarController::shiftedGear(int gear, float rpm) const {
    int last = static_cast<int>(gearRatios.size());
    if (gear < 1) return gear;
    if (rpm > shiftUpRpm && gear < last) return gear + 1;
    if (rpm < shiftDownRpm && gear > 1) return gear - 1;
    return gear;
}

float RaceCarController::steerRange(float kmh) const {
    // The sign of the speed is ignored, so reversing narrows the range too. With the defaults, 70
    // km/h is halfway and gives 19.5 degrees.
    float t = steerEaseSpeed > 0 ? std::clamp(std::fabs(kmh) / steerEaseSpeed, 0.0f, 1.0f) : 1.0f;
    return lowSpeedSteer + (highSpeedSteer - lowSpeedSteer) * t;
}

void RaceCarController::onStart() {
    if (auto* body = getComponent<eng::Rigidbody>()) body->setCenterOfMass(centerOfMass);
    // Applies the holding brakes to a controller that starts out disabled.
    if (!enabled()) hold();
}

void RaceCarController::onEnabled() {
    // Releases the brakes that hold applied.
    for (auto* w : {wheelFL.get(), wheelFR.get(), wheelRL.get(), wheelRR.get()})
        if (w) w->brakeTorque = 0;
}

void RaceCarController::onDisabled() { hold(); }

void RaceCarController::hold() {
    for (auto* w : {wheelFL.get(), wheelFR.get(), wheelRL.get(), wheelRR.get()}) {
        if (!w) continue;
        w->motorTorque = 0;
        w->brakeTorque = holdBrakeTorque;
        w->steerAngle = 0;
    }
    // Steering restarts from straight ahead when the controller is enabled again.
    steer_ = 0;
}

void RaceCarController::onPhysicsStep() {
    eng::WheelCollider* fl = wheelFL.get();
    eng::WheelCollider* fr = wheelFR.get();
    eng::WheelCollider* rl = wheelRL.get();
    eng::WheelCollider* rr = wheelRR.get();
    auto* body = getComponent<eng::Rigidbody>();
    // Without all four wheels and a body the step does nothing and leaves earlier torques in
    // place.
    if (!fl || !fr || !rl || !rr || !body) return;
    const float h = static_cast<float>(eng::Time::kFixedDelta);

    float throttle, steerIn;
    bool handBrake;
    // Driver input replaces the axes as a whole; the two are not mixed.
    if (driver_) {
        throttle = driver_->throttle;
        steerIn = driver_->steer;
        handBrake = driver_->handBrake;
    } else {
        throttle = std::clamp(world().input().getAxis("Vertical"), -1.0f, 1.0f);
        steerIn = std::clamp(world().input().getAxis("Horizontal"), -1.0f, 1.0f);
        handBrake = world().input().getButton("Jump");
    }

    eng::Vec3 v = body->velocity();
    float forwardSpeed = glm::dot(v, transform().forward());  // m/s
    speedKmh_ = forwardSpeed * 3.6f;

    // Steering: the wheels turn towards the input at steerRate, within the speed's range.
    float target = steerIn * steerRange(speedKmh_);
    float step = steerRate * h;
    // Limits the turn per step: at 140 degrees per second, a 0.02 s step moves the wheels by at
    // most 2.8 degrees.
    steer_ += std::clamp(target - steer_, -step, step);
    fl->steerAngle = fr->steerAngle = steer_;

    // Gearbox and engine rpm from the driven wheels.
    float wheelRpm = 0.5f * (rl->rpm() + rr->rpm());
    // Backward throttle brakes while the car rolls forward at 1 km/h or more and selects reverse
    // below that. Once the throttle is no longer backward, reverse gives way to first gear.
    bool reversing = throttle < 0 && speedKmh_ < 1.0f;
    if (reversing)
        gear_ = -1;
    else if (gear_ < 1)
        gear_ = 1;
    // Forward gears count from 1, hence the - 1; gearRatios must hold at least one entry.
    float ratio = (gear_ < 0 ? reverseRatio : gearRatios[static_cast<std::size_t>(gear_ - 1)]) * finalDrive;
    // Wheels at 300 rpm in first gear give 300 x 3.2 x 3.6 = 3456 engine rpm. The lower clamp
    // keeps the engine idling at standstill.
    engineRpm_ = std::clamp(std::fabs(wheelRpm) * ratio, idleRpm, maxRpm);
    if (gear_ > 0) {
        int next = shiftedGear(gear_, engineRpm_);
        if (next != gear_) {
            // The new ratio applies in this step, while engineRpm_ keeps the old gear's value
            // until the next.
            gear_ = next;
            ratio = gearRatios[static_cast<std::size_t>(gear_ - 1)] * finalDrive;
        }
    }

    // Drive and brakes.
    float drive = 0, brake = 0;
    if (gear_ < 0) {
        // The throttle is negative in reverse, so the result is a negative torque, cut to zero at
        // maxReverseSpeed. The factor 0.5 shares the torque between the two rear wheels.
        drive = speedKmh_ > -maxReverseSpeed ? -torqueAt(engineRpm_) * ratio * (-throttle) * 0.5f : 0.0f;
    } else if (throttle > 0) {
        // Drive stops once the clamped rpm reaches maxRpm, which limits the speed in top gear.
        // Full throttle at 4200 rpm in first gives 260 x 11.52 x 0.5, about 1498 N m per wheel.
        drive = engineRpm_ < maxRpm ? torqueAt(engineRpm_) * ratio * throttle * 0.5f : 0.0f;
    } else if (throttle < 0) {
        brake = maxBrakeTorque * (-throttle);
    }

    // Traction help: the drive eases off while the driven wheels spin past the ground speed.
    float wheelSpeed = 0.5f * (rl->rpm() + rr->rpm()) / 60.0f * 6.2831853f * rl->radius;
    float slip = std::fabs(wheelSpeed - forwardSpeed);
    // With the default threshold of 3 m/s, a slip of 4.5 halves the drive; from 5.4 on a fifth of
    // it remains.
    if (slip > tractionSlip) drive *= std::clamp(1.0f - (slip - tractionSlip) / tractionSlip, 0.2f, 1.0f);

    rl->motorTorque = rr->motorTorque = drive;
    fl->brakeTorque = fr->brakeTorque = brake;
    rl->brakeTorque = rr->brakeTorque = handBrake ? std::max(brake, handBrakeTorque) : brake;
    // Has to follow the drive assignment above, so that the engine does not work against the hand
    // brake.
    if (handBrake) rl->motorTorque = rr->motorTorque = 0;

    // Stability help: take out part of a yaw rate beyond what the steering asks for
    // (a bicycle model: speed x tan(steer) / wheelbase).
    float wheelbase = std::max(0.5f, glm::length(fl->transform().position() - rl->transform().position()));
    // At 20 m/s with 5 degrees of steer and a 2.5 m wheelbase this is about 0.7 rad/s. The signed
    // speed flips the expected turn in reverse.
    float wanted = forwardSpeed * std::tan(glm::radians(steer_)) / wheelbase;  // rad/s about up
    eng::Vec3 up = transform().up();
    eng::Vec3 w = body->angularVelocity();
    float yaw = glm::dot(w, up);
    float excess = yaw - wanted;
    // Skipped under the hand brake, so deliberate slides are not corrected, and at low speed or
    // for small deviations. An excess of 0.5 rad/s loses 0.3 at the default gain; rotation about
    // other axes is untouched.
    if (!handBrake && std::fabs(forwardSpeed) > 3.0f && std::fabs(excess) > 0.15f)
        body->setAngularVelocity(w - up * (excess * stabilityGain));
}

void RaceCarController::onFrame() {
    if (auto* source = getComponent<eng::AudioSource>())
        source->setPitch(0.6f + 1.4f * (engineRpm_ - idleRpm) / (maxRpm - idleRpm));
}

void RaceCarController::onGui() {
    if (guiSkin) eng::Gui::setSkin(guiSkin);
    char text[32];
    // Reverse speed is shown without a sign.
    std::snprintf(text, sizeof text, "%d km/h", static_cast<int>(std::lround(std::fabs(speedKmh_))));
    float w = eng::Gui::screenWidth(), h = eng::Gui::screenHeight();
    eng::Gui::label(eng::Rect{w - 220, h - 70, 200, 50}, text);
}
