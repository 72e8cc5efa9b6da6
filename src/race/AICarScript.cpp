/*
 * Steers and drives a car round a list of waypoints. The list is built on start; then, while
 * control is on, each frame works out the steer angle, the body's yaw and the rear wheel torques,
 * in that order. The waypoint index is shared state: the steering step brings it into range and
 * advances it, and the yaw step uses the result. The braking step comes after the drive step so
 * that its torques win, and the speed measured by the drive step sets the engine pitch.
 */
#include "race/AICarScript.h"

#include <cmath>
#include <functional>

#include "platform/audio/AudioSource.h"
#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "state/GameState.h"
#include "vehicle/VehicleRules.h"

CONVOY_REGISTER(AICarScript) {
    c.field("centerOfMass", &AICarScript::centerOfMass);
    c.field("path", &AICarScript::path);
    c.field("pathGroup", &AICarScript::pathGroup);
    c.field("maxSteer", &AICarScript::maxSteer);
    c.field("wheelFL", &AICarScript::wheelFL);
    c.field("wheelFR", &AICarScript::wheelFR);
    c.field("wheelRL", &AICarScript::wheelRL);
    c.field("wheelRR", &AICarScript::wheelRR);
    c.field("currentPathObj", &AICarScript::currentPathObj);
    c.field("distFromPath", &AICarScript::distFromPath);
    c.field("maxTorque", &AICarScript::maxTorque);
    c.field("currentSpeed", &AICarScript::currentSpeed);
    c.field("topSpeed", &AICarScript::topSpeed);
    c.field("decellarationSpeed", &AICarScript::decellarationSpeed);
    c.field("breakingMesh", &AICarScript::breakingMesh);
    c.field("idleBreakLight", &AICarScript::idleBreakLight);
    c.field("activeBreakLight", &AICarScript::activeBreakLight);
    c.field("isBreaking", &AICarScript::isBreaking);
    c.field("inSector", &AICarScript::inSector);
    c.field("isControll", &AICarScript::isControll);
    c.field("gearRatio", &AICarScript::gearRatio);
    c.field("inputSteer", &AICarScript::inputSteer);
    c.field("currentWaypoint", &AICarScript::currentWaypoint);
    c.field("nextWaypointPassRadius", &AICarScript::nextWaypointPassRadius);
    c.op("GetPath", &AICarScript::GetPath);
    c.op("EngineSound", &AICarScript::EngineSound);
    c.op("GetSteer", &AICarScript::GetSteer);
    c.op("Move", &AICarScript::Move);
    c.op("BreakingEffect", &AICarScript::BreakingEffect);
}

// The match is exact, so "true" or any other text counts as off.
bool AICarScript::soundOn() const { return world().prefs().getString(state::keys::SoundOn) == "True"; }

void AICarScript::onStart() {
    if (auto* source = getComponent<eng::AudioSource>()) {
        if (soundOn())
            source->Play();
        else
            source->Pause();
    }
    if (auto* body = getComponent<eng::Rigidbody>()) body->setCenterOfMass(centerOfMass);
    GetPath();
}

void AICarScript::onFrame() {
    if (isControll) {
        GetSteer();
        turnBody(static_cast<float>(world().time().deltaTime));
        // While control is off this is skipped, so currentSpeed keeps its last value and the
        // engine pitch goes on following it.
        Move();
    }
    BreakingEffect();
    EngineSound();
}

void AICarScript::GetPath() {
    // Entries the scene stored in path are dropped here; without a group the list stays empty and
    // GetSteer returns at once.
    path.clear();
    if (!pathGroup) return;
    std::function<void(eng::Transform&)> walk = [&](eng::Transform& t) {
        // Returning before the loop leaves out everything below an inactive transform too.
        if (!t.gameObject().activeInHierarchy()) return;
        path.emplace_back(&t);
        for (std::size_t i = 0; i < t.childCount(); ++i) walk(t.child(i));
    };
    walk(*pathGroup);
}

void AICarScript::GetSteer() {
    if (path.empty()) return;
    // A scene value past the end (or below 0) would index outside the path: it heads for the
    // first waypoint proper, as after the last one.
    if (currentPathObj < 0 || currentPathObj >= static_cast<int>(path.size())) currentPathObj = path.size() > 1 ? 1 : 0;
    if (!path[static_cast<std::size_t>(currentPathObj)]) return;
    eng::Vec3 local = transform().inverseTransformPoint(path[static_cast<std::size_t>(currentPathObj)]->position());
    float dist = glm::length(local);
    // The sideways share of the distance scales maxSteer: with 15 and a waypoint at local (3, 0,
    // 4), dist is 5 and the angle 15 * 3 / 5 = 9. A waypoint exactly at the car gives 0 instead of
    // a division by zero.
    float steer = dist > 0 ? maxSteer * local.x / dist : 0.0f;
    wheelFL->steerAngle = steer;
    wheelFR->steerAngle = steer;
    if (dist <= distFromPath) ++currentPathObj;
    if (currentPathObj >= static_cast<int>(path.size())) currentPathObj = 1;
}

void AICarScript::turnBody(float dt) {
    // GetSteer's wrap to 1 is out of range for a path of one entry; this test skips the yaw for
    // that frame, and the next GetSteer sets the index back to 0.
    if (currentPathObj < 0 || currentPathObj >= static_cast<int>(path.size())) return;
    eng::Transform* target = path[static_cast<std::size_t>(currentPathObj)].get();
    if (!target) return;
    eng::Vec3 local = transform().inverseTransformPoint(target->position());
    // 0 is straight ahead, 90 to the right, -90 to the left.
    float bearing = glm::degrees(std::atan2(local.x, local.z));
    auto* body = getComponent<eng::Rigidbody>();
    // The bearing acts as a rate in degrees per second: 30 degrees at dt 0.02 turns the car by
    // 0.6, so the turn eases off as the car lines up.
    eng::Quat turn = glm::angleAxis(glm::radians(bearing * dt), eng::Vec3(0, 1, 0));
    if (body)
        body->moveRotation(transform().rotation() * turn);
    else
        transform().setRotation(transform().rotation() * turn);
}

void AICarScript::Move() {
    // Measured before the sector test, so the speed stays current inside a sector, where the
    // torques are left as they were.
    currentSpeed = vehicle::speedFromRpm(wheelRL->radius, wheelRL->rpm());
    if (inSector) return;
    if (currentSpeed > topSpeed) {
        wheelRL->motorTorque = wheelRR->motorTorque = 0;
        wheelRL->brakeTorque = wheelRR->brakeTorque = decellarationSpeed;
    } else {
        wheelRL->motorTorque = wheelRR->motorTorque = maxTorque;
        wheelRL->brakeTorque = wheelRR->brakeTorque = 0;
    }
}

// Sets the brakes but does not release them: brake torque goes back to 0 only in Move.
void AICarScript::BreakingEffect() {
    const eng::Material* shown = idleBreakLight;
    if (isBreaking) {
        wheelRL->motorTorque = wheelRR->motorTorque = 0;
        wheelRL->brakeTorque = wheelRR->brakeTorque = decellarationSpeed;
        shown = activeBreakLight;
    }
    if (breakingMesh) {
        // Only the first material slot is swapped; other slots keep theirs.
        if (breakingMesh->materials.empty())
            breakingMesh->materials.push_back(shown);
        else
            breakingMesh->materials[0] = shown;
    }
}

void AICarScript::EngineSound() {
    auto* source = getComponent<eng::AudioSource>();
    if (!source) return;
    if (soundOn()) {
        // When no pitch comes back for this speed, the last one stays.
        if (auto pitch = vehicle::gearPitch(gearRatio, currentSpeed)) source->setPitch(*pitch);
    } else {
        source->Pause();
    }
}
