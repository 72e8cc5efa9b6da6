/*
 * Follows a car in two stages that meet in rotationVector.y. The physics step reads the car's
 * velocity and stores the wanted heading there, and also sets the field of view. The after-frame
 * step, run once the car has moved, eases the camera's own yaw and height towards their goals and
 * places it. No smoothed value is stored: each frame starts again from the transform the last one
 * left.
 */
#include "vehicle/CarCameraScript.h"

#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

CONVOY_REGISTER(CarCameraScript) {
    c.summary("A chase camera, on an object with a Camera: after every frame's updates it swings behind the car it "
              "follows (or in front of it while the car reverses, with `rotate`), eases to `height` above it, "
              "stands `distance` behind it and looks at it; it widens the view with the car's speed.");
    c.field("car", &CarCameraScript::car)
        .meaning("The car to follow: its root, which carries a Rigidbody.");
    c.field("distance", &CarCameraScript::distance)
        .meaning("How far behind the car it stands, in metres, along the ground.");
    c.field("height", &CarCameraScript::height)
        .meaning("How high above the car's origin it stands, in metres.");
    c.field("rotationDamping", &CarCameraScript::rotationDamping)
        .meaning("How fast it swings round to the car's heading: the share of the way it turns per second.");
    c.field("heightDamping", &CarCameraScript::heightDamping)
        .meaning("How fast it eases to its height: the share of the way per second.");
    c.field("zoomRacio", &CarCameraScript::zoomRacio)
        .meaning("Degrees of field of view added per m/s of the car's speed.");
    c.field("DefaultFOV", &CarCameraScript::DefaultFOV)
        .meaning("Field of view in degrees while the car stands still.");
    c.field("rotate", &CarCameraScript::rotate)
        .meaning("Whether it swings round to look at the car's front while the car reverses faster than 0.5 m/s.");
}

namespace {

using eng::deltaAngle;

// `current` moved towards `target` by the fraction t (clamped to 0 ... 1), the shorter way round.
float lerpAngle(float current, float target, float t) { return current + deltaAngle(current, target) * eng::clamp01(t); }

}  // namespace

void CarCameraScript::onPhysicsStep() {
    eng::Transform& target = *car;
    eng::Rigidbody* body = target.gameObject().getComponent<eng::Rigidbody>();
    // Without a rigid body the car counts as standing still, which gives its own heading and
    // DefaultFOV.
    eng::Vec3 v = body ? body->velocity() : eng::Vec3(0);
    eng::Vec3 local = target.inverseTransformDirection(v);
    float heading = target.eulerAngles().y;
    // Only speed along the car's own z axis decides, so a sideways slide does not swing the
    // camera. With the car heading 90, local.z of -2 gives 270 while `rotate` is set; -0.3 keeps
    // 90.
    rotationVector.y = local.z < -0.5f && rotate ? heading + 180 : heading;
    // The whole velocity counts, in any direction: at 20 m/s the defaults give 60 + 20 × 0.5 = 70
    // degrees.
    if (auto* camera = getComponent<eng::Camera>()) camera->fieldOfView = DefaultFOV + glm::length(v) * zoomRacio;
}

void CarCameraScript::onAfterFrame() {
    eng::Transform& target = *car;
    float dt = world().time().deltaTime;
    float wantedAngle = rotationVector.y;
    float wantedHeight = target.position().y + height;

    // With damping 3 and a 0.02 s frame the fraction is 0.06, so a yaw of 350 wanted at 10 moves
    // by 20 × 0.06 to 351.2, through north.
    float angle = lerpAngle(transform().eulerAngles().y, wantedAngle, eng::clamp01(rotationDamping * dt));
    float y = eng::lerp(transform().position().y, wantedHeight, heightDamping * dt);

    // Only the yaw is used, so the car's pitch and roll do not tilt the offset; y is replaced just
    // below.
    eng::Vec3 pos = target.position() - (eng::quatAngleAxis(angle, eng::kVec3Up) * eng::kVec3Forward) * distance;
    pos.y = y;
    transform().setPosition(pos);
    transform().lookAt(target.position(), eng::kVec3Up);
}
