/*
 * Follows the car in two stages joined by rotationVector.y. The physics step reads the body's
 * velocity and stores the wanted heading there; the pass after the frame updates eases the camera
 * towards it. The current angle and height are not kept in fields but read back from the camera's
 * own transform.
 */
#include "vehicle/CarCameraScript.h"

#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

CONVOY_REGISTER(CarCameraScript) {
    c.field("car", &CarCameraScript::car);
    c.field("distance", &CarCameraScript::distance);
    c.field("height", &CarCameraScript::height);
    c.field("rotationDamping", &CarCameraScript::rotationDamping);
    c.field("heightDamping", &CarCameraScript::heightDamping);
    c.field("zoomRacio", &CarCameraScript::zoomRacio);
    c.field("DefaultFOV", &CarCameraScript::DefaultFOV);
    c.field("rotate", &CarCameraScript::rotate);
}

namespace {

using eng::deltaAngle;

// `current` moved towards `target` by the fraction t (clamped to 0 ... 1), the shorter way round.
float lerpAngle(float current, float target, float t) { return current + deltaAngle(current, target) * eng::clamp01(t); }

}  // namespace

void CarCameraScript::onPhysicsStep() {
    eng::Transform& target = *car;
    eng::Rigidbody* body = target.gameObject().getComponent<eng::Rigidbody>();
    eng::Vec3 v = body ? body->velocity() : eng::Vec3(0);
    eng::Vec3 local = target.inverseTransformDirection(v);
    float heading = target.eulerAngles().y;
    // Local z is the speed along the car's nose. With rotate on, heading 30 and local z -1 give
    // 210; at -0.3 the heading stays 30, so slight rolling back does not swing the camera.
    rotationVector.y = local.z < -0.5f && rotate ? heading + 180 : heading;
    if (auto* camera = getComponent<eng::Camera>()) camera->fieldOfView = DefaultFOV + glm::length(v) * zoomRacio;
}

void CarCameraScript::onAfterFrame() {
    eng::Transform& target = *car;
    float dt = world().time().deltaTime;
    float wantedAngle = rotationVector.y;
    float wantedHeight = target.position().y + height;

    // With damping 3 and a delta of 0.02 the fraction is 0.06: from 350 towards 10 the gap is 20,
    // giving 351.2.
    float angle = lerpAngle(transform().eulerAngles().y, wantedAngle, eng::clamp01(rotationDamping * dt));
    float y = eng::lerp(transform().position().y, wantedHeight, heightDamping * dt);

    eng::Vec3 pos = target.position() - (eng::quatAngleAxis(angle, eng::kVec3Up) * eng::kVec3Forward) * distance;
    // Replaces the car's own height with the eased one; lookAt must follow setPosition because it
    // aims from the new place.
    pos.y = y;
    transform().setPosition(pos);
    transform().lookAt(target.position(), eng::kVec3Up);
}
