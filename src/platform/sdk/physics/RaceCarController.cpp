/*
 * Drives a four-wheeled car from throttle, steering and hand brake values, which come from the
 * input axes or from values set by other code. Each physics step reads the speed and the rear
 * wheels' rpm, works out steering angle, gear, engine speed and torque in that order, and writes
 * the results to the wheels. The steering angle, gear and engine speed carry over between steps,
 * and the frame and GUI callbacks only read what the last step left, for the engine's pitch and
 * the speed readout. Disabling the controller puts the wheels on a holding brake, which enabling
 * releases.
 */
#include "platform/sdk/physics/RaceCarController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/audio/AudioSource.h"
#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"

CONVOY_REGISTER(RaceCarController) {
    c.summary("The player's race car: on the car's root beside its Rigidbody and engine AudioSource, it drives four "
              "WheelColliders from the \"Vertical\" (throttle, brake, reverse), \"Horizontal\" (steer) and \"Jump\" (hand "
              "brake) inputs every physics step, with an engine torque curve, an automatic gearbox, speed-dependent "
              "steering, traction and stability help, and draws a speedometer. Disabled, it holds the car with its "
              "brakes.");
    c.field("wheelFL", &RaceCarController::wheelFL)
        .meaning("The front left wheel (it steers).");
    c.field("wheelFR", &RaceCarController::wheelFR)
        .meaning("The front right wheel (it steers).");
    c.field("wheelRL", &RaceCarController::wheelRL)
        .meaning("The rear left wheel (it drives and takes the hand brake).");
    c.field("wheelRR", &RaceCarController::wheelRR)
        .meaning("The rear right wheel (it drives and takes the hand brake).");
    c.field("centerOfMass", &RaceCarController::centerOfMass)
        .meaning("The body's centre of mass, set at start, relative to the car's origin.");
    c.field("maxEngineTorque", &RaceCarController::maxEngineTorque)
        .meaning("Engine torque at the top of its curve, in N·m at the crank.");
    c.field("peakTorqueRpm", &RaceCarController::peakTorqueRpm)
        .meaning("Engine speed of the most torque.");
    c.field("idleRpm", &RaceCarController::idleRpm)
        .meaning("Engine speed at rest.");
    c.field("maxRpm", &RaceCarController::maxRpm)
        .meaning("The highest engine speed; the drive is cut above it.");
    c.field("shiftUpRpm", &RaceCarController::shiftUpRpm)
        .meaning("Engine speed at which the gearbox shifts up.");
    c.field("shiftDownRpm", &RaceCarController::shiftDownRpm)
        .meaning("Engine speed at which it shifts down.");
    c.field("gearRatios", &RaceCarController::gearRatios)
        .meaning("The forward gears' ratios, first gear first.");
    c.field("reverseRatio", &RaceCarController::reverseRatio)
        .meaning("Ratio of the reverse gear.");
    c.field("finalDrive", &RaceCarController::finalDrive)
        .meaning("Ratio of the final drive, times every gear.");
    c.field("maxBrakeTorque", &RaceCarController::maxBrakeTorque)
        .meaning("Brake torque per wheel at full brake, in N·m.");
    c.field("handBrakeTorque", &RaceCarController::handBrakeTorque)
        .meaning("Brake torque on each rear wheel with the hand brake, in N·m.");
    c.field("holdBrakeTorque", &RaceCarController::holdBrakeTorque)
        .meaning("Brake torque on every wheel while the controller is disabled, in N·m.");
    c.field("lowSpeedSteer", &RaceCarController::lowSpeedSteer)
        .meaning("Steering range in degrees at rest.");
    c.field("highSpeedSteer", &RaceCarController::highSpeedSteer)
        .meaning("Steering range in degrees from steerEaseSpeed on.");
    c.field("steerEaseSpeed", &RaceCarController::steerEaseSpeed)
        .meaning("Speed in km/h at which the steering range has narrowed to highSpeedSteer.");
    c.field("steerRate", &RaceCarController::steerRate)
        .meaning("How fast the wheels turn towards the input, in degrees per second.");
    c.field("tractionSlip", &RaceCarController::tractionSlip)
        .meaning("Slip of the driven wheels in m/s beyond which the drive is cut.");
    c.field("stabilityGain", &RaceCarController::stabilityGain)
        .meaning("Share of a spin beyond what the steering asks for that is taken out each step (0 none).");
    c.field("maxReverseSpeed", &RaceCarController::maxReverseSpeed)
        .meaning("Top speed backwards, in km/h.");
    c.field("guiSkin", &RaceCarController::guiSkin)
        .meaning("Skin of the speedometer label.");
}

// Values set here replace the input axes in every physics step until clearDriverInput is called;
// they don't expire by themselves.
void RaceCarController::setDriverInput(float throttle, float steer, bool handBrake) {
    driver_ = DriverInput{std::clamp(throttle, -1.0f, 1.0f), std::clamp(steer, -1.0f, 1.0f), handBrake};
}

void RaceCarController::clearDriverInput() { driver_.reset(); }

// The curve rises along a quarter sine from 35% of full torque at idle to 100% at peakTorqueRpm,
// then falls in a straight line to 70% at maxRpm. With idle at 1000 and the peak at 5000, 3000 rpm
// gives 0.35 + 0.65 × 0.707, about 81%. The rise divides by the gap between idleRpm and
// peakTorqueRpm, so the two must differ.
float RaceCarController::torqueAt(float rpm) const {
    float r = std::clamp(rpm, idleRpm, maxRpm);
    float t;
    if (r <= peakTorqueRpm)
        t = 0.35f + 0.65f * std::sin((r - idleRpm) / (peakTorqueRpm - idleRpm) * 1.5707963f);
    else
        t = 1.0f - 0.3f * (r - peakTorqueRpm) / (maxRpm - peakTorqueRpm);
    return maxEngineTorque * t;
}

// Moves at most one gear per call and leaves reverse alone. The two thresholds must lie further
// apart than a shift changes the rpm, or the box hunts: going from ratio 3 to 2 at 6600 rpm lands
// at 4400, which has to stay above shiftDownRpm.
int RaceCarController::shiftedGear(int gear, float rpm) const {
    int last = static_cast<int>(gearRatios.size());
    if (gear < 1) return gear;
    if (rpm > shiftUpRpm && gear < last) return gear + 1;
    if (rpm < shiftDownRpm && gear > 1) return gear - 1;
    return gear;
}

float RaceCarController::steerRange(float kmh) const {
    // The absolute speed narrows the range in reverse too. With 35 degrees at rest, 10 at speed
    // and steerEaseSpeed 120, 60 km/h gives 22.5. A steerEaseSpeed of 0 means the narrow range at
    // all speeds.
    float t = steerEaseSpeed > 0 ? std::clamp(std::fabs(kmh) / steerEaseSpeed, 0.0f, 1.0f) : 1.0f;
    return lowSpeedSteer + (highSpeedSteer - lowSpeedSteer) * t;
}

void RaceCarController::onStart() {
    if (auto* body = getComponent<eng::Rigidbody>()) body->setCenterOfMass(centerOfMass);
    // A car that starts out disabled gets its holding brake here.
    if (!enabled()) hold();
}

void RaceCarController::onEnabled() {
    // Releases the brakes set by hold(). The physics step can't be relied on for this, as it
    // returns before writing any brake when a wheel or the body is missing.
    for (auto* w : {wheelFL.get(), wheelFR.get(), wheelRL.get(), wheelRR.get()})
        if (w) w->brakeTorque = 0;
}

void RaceCarController::onDisabled() { hold(); }

void RaceCarController::hold() {
    for (auto* w : {wheelFL.get(), wheelFR.get(), wheelRL.get(), wheelRR.get()}) {
        if (!w) continue;
        // Drive is zeroed along with braking, so the last step's torque doesn't keep working
        // against the brakes.
        w->motorTorque = 0;
        w->brakeTorque = holdBrakeTorque;
        w->steerAngle = 0;
    }
    // Steering restarts from straight ahead, matching the wheel angles just set.
    steer_ = 0;
}

void RaceCarController::onPhysicsStep() {
    eng::WheelCollider* fl = wheelFL.get();
    eng::WheelCollider* fr = wheelFR.get();
    eng::WheelCollider* rl = wheelRL.get();
    eng::WheelCollider* rr = wheelRR.get();
    auto* body = getComponent<eng::Rigidbody>();
    // Nothing is written unless all four wheels and the body are there, so the code below uses
    // them unchecked.
    if (!fl || !fr || !rl || !rr || !body) return;
    const float h = static_cast<float>(eng::Time::kFixedDelta);

    float throttle, steerIn;
    bool handBrake;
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
    // Signed speed along the car's nose: negative when rolling backwards, and free of sideways
    // sliding.
    float forwardSpeed = glm::dot(v, transform().forward());  // m/s
    speedKmh_ = forwardSpeed * 3.6f;

    // Steering: the wheels turn towards the input at steerRate, within the speed's range.
    float target = steerIn * steerRange(speedKmh_);
    // The most the angle may change in one step: 120 degrees per second over a 0.02 s step is 2.4
    // degrees.
    float step = steerRate * h;
    steer_ += std::clamp(target - steer_, -step, step);
    fl->steerAngle = fr->steerAngle = steer_;

    // Gearbox and engine rpm from the driven wheels.
    float wheelRpm = 0.5f * (rl->rpm() + rr->rpm());
    // Negative throttle brakes while the car rolls forwards at 1 km/h or more and selects reverse
    // below that. Once it is released, the box goes back to first gear, even if the car still
    // rolls backwards.
    bool reversing = throttle < 0 && speedKmh_ < 1.0f;
    if (reversing)
        gear_ = -1;
    else if (gear_ < 1)
        gear_ = 1;
    // Gears count from 1 and the list from 0; gearRatios needs at least one entry, as first gear
    // is read without a check.
    float ratio = (gear_ < 0 ? reverseRatio : gearRatios[static_cast<std::size_t>(gear_ - 1)]) * finalDrive;
    // Reverse turns the wheels the other way, hence the absolute value. Wheels at 500 rpm with a
    // total ratio of 12 give 6000. The lower limit leaves a standing car the idle torque to pull
    // away with; the upper one means shiftUpRpm must be below maxRpm for an upshift to happen.
    engineRpm_ = std::clamp(std::fabs(wheelRpm) * ratio, idleRpm, maxRpm);
    if (gear_ > 0) {
        int next = shiftedGear(gear_, engineRpm_);
        if (next != gear_) {
            gear_ = next;
            // The ratio follows the new gear at once, while engineRpm_ keeps the old gear's value
            // until the next step.
            ratio = gearRatios[static_cast<std::size_t>(gear_ - 1)] * finalDrive;
        }
    }

    // Drive and brakes.
    float drive = 0, brake = 0;
    if (gear_ < 0) {
        // The half splits the torque between the two rear wheels: 300 N·m through a ratio of 12 is
        // 1800 on each. Past maxReverseSpeed the drive stops, but no brake is applied.
        drive = speedKmh_ > -maxReverseSpeed ? -torqueAt(engineRpm_) * ratio * (-throttle) * 0.5f : 0.0f;
    } else if (throttle > 0) {
        // engineRpm_ is already limited to maxRpm, so reaching that value is what cuts the drive.
        drive = engineRpm_ < maxRpm ? torqueAt(engineRpm_) * ratio * throttle * 0.5f : 0.0f;
    } else if (throttle < 0) {
        brake = maxBrakeTorque * (-throttle);
    }

    // Traction help: the drive eases off while the driven wheels spin past the ground speed.
    float wheelSpeed = 0.5f * (rl->rpm() + rr->rpm()) / 60.0f * 6.2831853f * rl->radius;
    float slip = std::fabs(wheelSpeed - forwardSpeed);
    // With tractionSlip 3, a slip of 4.5 m/s halves the drive, and from 5.4 on it stays at a
    // fifth, so some drive always remains.
    if (slip > tractionSlip) drive *= std::clamp(1.0f - (slip - tractionSlip) / tractionSlip, 0.2f, 1.0f);

    rl->motorTorque = rr->motorTorque = drive;
    fl->brakeTorque = fr->brakeTorque = brake;
    // Taking the larger torque means that pulling the hand brake never weakens the foot brake on
    // the rear wheels.
    rl->brakeTorque = rr->brakeTorque = handBrake ? std::max(brake, handBrakeTorque) : brake;
    // Has to follow the torque assignment above, which would otherwise put the drive back.
    if (handBrake) rl->motorTorque = rr->motorTorque = 0;

    // Stability help: take out part of a yaw rate beyond what the steering asks for
    // (a bicycle model: speed x tan(steer) / wheelbase).
    float wheelbase = std::max(0.5f, glm::length(fl->transform().position() - rl->transform().position()));
    // At 20 m/s with 5 degrees of steering and a 2.5 m wheelbase this is about 0.7 rad/s. Rolling
    // backwards flips its sign.
    float wanted = forwardSpeed * std::tan(glm::radians(steer_)) / wheelbase;  // rad/s about up
    eng::Vec3 up = transform().up();
    eng::Vec3 w = body->angularVelocity();
    float yaw = glm::dot(w, up);
    float excess = yaw - wanted;
    // Left out with the hand brake on, so that the car can be slid on purpose, at 3 m/s or less,
    // and for differences up to 0.15 rad/s. excess is signed, so a car turning less than asked is
    // helped round as well. With a yaw of 1.2 against 0.7 wanted and a gain of 0.1, one step takes
    // out 0.05 rad/s.
    if (!handBrake && std::fabs(forwardSpeed) > 3.0f && std::fabs(excess) > 0.15f)
        body->setAngularVelocity(w - up * (excess * stabilityGain));
}

// Pitch runs in a straight line from 0.6 at idleRpm to 2.0 at maxRpm.
void RaceCarController::onFrame() {
    if (auto* source = getComponent<eng::AudioSource>())
        source->setPitch(0.6f + 1.4f * (engineRpm_ - idleRpm) / (maxRpm - idleRpm));
}

void RaceCarController::onGui() {
    if (guiSkin) eng::Gui::setSkin(guiSkin);
    char text[32];
    // The unit preference is read on each call, so a change shows at once; 100 km/h reads as 62
    // mph. The sign is dropped, so reversing shows a positive speed.
    if (world().prefs().getString("speedUnit", "kmh") == "mph")
        std::snprintf(text, sizeof text, "%d mph", static_cast<int>(std::lround(std::fabs(speedKmh_) / 1.609344f)));
    else
        std::snprintf(text, sizeof text, "%d km/h", static_cast<int>(std::lround(std::fabs(speedKmh_))));
    float w = eng::Gui::screenWidth(), h = eng::Gui::screenHeight();
    // Sits in the bottom right corner, 20 units from both edges.
    eng::Gui::label(eng::Rect{w - 220, h - 70, 200, 50}, text);
}
