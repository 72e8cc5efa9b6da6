/*
 * Positions and turns a wheel mesh from the collider's radius, suspension, speed and steering,
 * without changing the collider.
 */
#include "vehicle/VehicleRules.h"

#include "platform/physics/Physics.h"

namespace vehicle {

void placeVisibleWheel(eng::Transform& mount, const eng::WheelCollider& wheel, eng::Transform& mesh) {
    eng::Vec3 origin = mount.position();
    eng::Vec3 up = mount.up();
    eng::RaycastHit hit;
    if (eng::Physics::raycast(mount.gameObject().world(), origin, -up, wheel.radius + wheel.suspensionDistance,
                              eng::Physics::kAllLayers, hit))
        mesh.setPosition(hit.point + up * wheel.radius);
    else
        mesh.setPosition(origin - up * wheel.suspensionDistance);
}

void spinVisibleWheel(const eng::WheelCollider& wheel, eng::Transform& mesh, float dt, bool turnsWithSteering) {
    // At 300 rpm and a 0.02 s step this is 36 degrees.
    mesh.rotate(eng::Vec3(wheel.rpm() / 60.0f * 360.0f * dt, 0, 0));

    if (turnsWithSteering) {
        // Read after the spin, so that x already includes this step's rotation when it is written
        // back.
        eng::Vec3 e = mesh.localEulerAngles();
        mesh.setLocalEulerAngles(eng::Vec3(e.x, wheel.steerAngle - e.z, e.z));
    }
}

}  // namespace vehicle
