/*
 * Places the camera once a frame in one of two ways, chosen by Switch after the C key has been
 * handled. A fixed viewpoint ends the frame's work early; otherwise the follow path eases pitch
 * and heading, derives the backward direction from the rotation just set, and asks
 * AdjustLineOfSight how far along it to stand. The easing rates persist between frames, so
 * smoothDampAngle needs a separate velocity for each angle.
 */
#include "vehicle/VehicleCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"

CONVOY_REGISTER(VehicleCamera) {
    c.summary("A follow camera, on a Camera's object: it stands `distance` behind and `height` above its target, "
              "easing its heading and pitch after the target's, and comes nearer when something on the "
              "lineOfSightMask layers is in the way. The C key cycles through fixed viewpoints and back.");
    c.field("target", &VehicleCamera::target)
        .meaning("What it follows (a vehicle's CameraTarget child).");
    c.field("smooth", &VehicleCamera::smooth)
        .meaning("Seconds it takes to ease after the target's turns.");
    c.field("distance", &VehicleCamera::distance)
        .meaning("Distance behind the focus point, in metres.");
    c.field("height", &VehicleCamera::height)
        .meaning("Height of the focus point above the target, in metres.");
    c.field("Angle", &VehicleCamera::Angle)
        .meaning("Degrees it looks down, added to the target's pitch.");
    c.field("lineOfSightMask", &VehicleCamera::lineOfSightMask)
        .meaning("Layers that block its view of the target, as bits (bit n for layer n); 0: nothing blocks.");
    c.field("cameraSwitchView", &VehicleCamera::cameraSwitchView)
        .meaning("Fixed viewpoints that the C key cycles through after the follow view.");
    c.field("Switch", &VehicleCamera::Switch)
        .meaning("Which view it starts in: 0 follows, k is viewpoint k - 1.");
}

namespace {

using eng::deltaAngle;

// Critically damped easing of an angle towards `target` over about `smoothTime` seconds, the
// shorter way round, never past it; `velocity` carries the rate between calls.
float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
    // A zero, negative or NaN step leaves both the angle and its velocity as they were.
    if (!(dt > 0)) return current;
    // Moves the target to within half a turn of current: from 350 towards 10 it becomes 370, so
    // the angle rises by 20 instead of falling by 340.
    target = current + deltaAngle(current, target);
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // True when the result has passed the target from either side: from 0 towards 10, an out of
    // 10.2 snaps to 10 and drops the velocity, which would otherwise carry on past it.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}

}  // namespace

void VehicleCamera::onFrame() {
    float dt = world().time().deltaTime;
    const int views = static_cast<int>(cameraSwitchView.size());
    if (world().input().getKeyDown(eng::Key::C)) {
        ++Switch;
        if (Switch > views) Switch = 0;
    }
    // A scene value outside the list is follow mode.
    if (Switch < 0 || Switch > views) Switch = 0;

    if (Switch != 0) {
        eng::Transform& view = *cameraSwitchView[static_cast<std::size_t>(Switch - 1)];
        transform().setPosition(view.position());
        float t = eng::clamp01(5 * dt);
        eng::Quat from = transform().rotation(), to = view.rotation();
        if (glm::dot(from, to) < 0) to = -to;  // the shorter way round
        // The blend of two unit quaternions is shorter than unit length, so it is normalised
        // before use as a rotation.
        transform().setRotation(glm::normalize(from * (1 - t) + to * t));
        return;
    }

    eng::Transform& followed = *target;
    // Easing starts from the camera's actual angles, so returning from a viewpoint swings back
    // gradually.
    eng::Vec3 own = transform().eulerAngles(), theirs = followed.eulerAngles();
    float pitch = smoothDampAngle(own.x, theirs.x + Angle, xVelocity, smooth, dt);
    float heading = smoothDampAngle(own.y, theirs.y, yVelocity, smooth, dt);
    transform().setEulerAngles(eng::Vec3(pitch, heading, 0));

    // Must come after setEulerAngles: taking the direction from the new rotation keeps the focus
    // point in the centre of the view.
    eng::Vec3 direction = transform().rotation() * eng::Vec3(0, 0, -1);
    eng::Vec3 focus = followed.position() + eng::Vec3(0, height, 0);
    float d = AdjustLineOfSight(focus, direction);
    transform().setPosition(focus + direction * d);
}

// The ray starts at the focus point, not the camera: with distance 5 and a wall 3.2 away it
// returns 3.2.
float VehicleCamera::AdjustLineOfSight(eng::Vec3 from, eng::Vec3 direction) {
    eng::RaycastHit hit;
    if (eng::Physics::raycast(world(), from, direction, distance, lineOfSightMask, hit)) return hit.distance;
    return distance;
}
