/*
 * Drives a car around its waypoints by writing steer angles and torques to its wheels. Start-up
 * sets the centre of mass and collects the path; after that each frame steers, yaws the body, sets
 * the drive, and then updates brake lights and pitch. The index currentPathObj links steering and
 * yawing, and currentSpeed links the drive to the engine pitch and to the brake sectors. The flags
 * isBreaking and inSector come from AIBrakeSector and change what Move and BreakingEffect do.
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
    c.summary("A computer-driven car, on the root of an opponent or traffic car beside its Rigidbody, engine "
              "AudioSource and four WheelColliders: each frame, while isControll is set, it steers towards the "
              "current waypoint of the closed loop below pathGroup, drives its rear wheels up to topSpeed, and "
              "heads for the next waypoint once within distFromPath. Brake lights and engine pitch follow; "
              "AIBrakeSector volumes brake it.");
    c.field("centerOfMass", &AICarScript::centerOfMass)
        .meaning("The body's centre of mass, set at start, relative to the car's origin.");
    c.field("path", &AICarScript::path)
        .meaning("The waypoints, filled at start from pathGroup (the group first, then its active descendants).");
    c.field("pathGroup", &AICarScript::pathGroup)
        .meaning("The object whose active descendants, in order, are the loop of waypoints.");
    c.field("maxSteer", &AICarScript::maxSteer)
        .meaning("The widest steering angle in degrees.");
    c.field("wheelFL", &AICarScript::wheelFL)
        .meaning("The front left wheel (it steers).");
    c.field("wheelFR", &AICarScript::wheelFR)
        .meaning("The front right wheel (it steers).");
    c.field("wheelRL", &AICarScript::wheelRL)
        .meaning("The rear left wheel (it drives).");
    c.field("wheelRR", &AICarScript::wheelRR)
        .meaning("The rear right wheel (it drives).");
    c.field("currentPathObj", &AICarScript::currentPathObj)
        .meaning("The waypoint it heads for now, as an index into path.");
    c.field("distFromPath", &AICarScript::distFromPath)
        .meaning("Distance in metres to a waypoint at which it heads for the next.");
    c.field("maxTorque", &AICarScript::maxTorque)
        .meaning("Motor torque on each rear wheel, in N·m.");
    c.field("currentSpeed", &AICarScript::currentSpeed)
        .meaning("Its speed in km/h, worked out every frame.");
    c.field("topSpeed", &AICarScript::topSpeed)
        .meaning("Top speed in km/h: no drive above it.");
    c.field("decellarationSpeed", &AICarScript::decellarationSpeed)
        .meaning("Brake torque on the rear wheels once above top speed, in N·m.");
    c.field("breakingMesh", &AICarScript::breakingMesh)
        .meaning("The renderer of its brake lights.");
    c.field("idleBreakLight", &AICarScript::idleBreakLight)
        .meaning("Brake-light material while not braking.");
    c.field("activeBreakLight", &AICarScript::activeBreakLight)
        .meaning("Brake-light material while braking.");
    c.field("isBreaking", &AICarScript::isBreaking)
        .meaning("Whether it brakes now (set by the brake sectors).");
    c.field("inSector", &AICarScript::inSector)
        .meaning("Whether it is inside a brake sector (set by the sectors).");
    c.field("isControll", &AICarScript::isControll)
        .meaning("Whether it drives: the scene (or a race start) sets it.");
    c.field("gearRatio", &AICarScript::gearRatio)
        .meaning("Speeds in km/h at which the gears change, for the engine's pitch.");
    c.field("inputSteer", &AICarScript::inputSteer)
        .meaning("Kept for older scenes; nothing reads it.");
    c.field("currentWaypoint", &AICarScript::currentWaypoint)
        .meaning("Kept for older scenes; nothing reads it.");
    c.field("nextWaypointPassRadius", &AICarScript::nextWaypointPassRadius)
        .meaning("Kept for older scenes; nothing reads it.");
    c.op("GetPath", &AICarScript::GetPath);
    c.op("EngineSound", &AICarScript::EngineSound);
    c.op("GetSteer", &AICarScript::GetSteer);
    c.op("Move", &AICarScript::Move);
    c.op("BreakingEffect", &AICarScript::BreakingEffect);
}

// Only the exact text "True" counts as on. The preference is read at each call, so a changed
// setting is seen in the next frame.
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
        // The order matters. GetSteer brings the index into range and may advance it, so turnBody
        // already turns towards the new waypoint. BreakingEffect has to follow Move, since its
        // motor cut replaces the drive torque Move has just set, and EngineSound uses the speed
        // Move measured.
        GetSteer();
        turnBody(static_cast<float>(world().time().deltaTime));
        Move();
    }
    BreakingEffect();
    EngineSound();
}

void AICarScript::GetPath() {
    // Clearing first lets the path be rebuilt at any time without doubled entries. The index is
    // left alone, and GetSteer corrects it if the new path is shorter.
    path.clear();
    if (!pathGroup) return;
    std::function<void(eng::Transform&)> walk = [&](eng::Transform& t) {
        // An inactive object drops its whole subtree, even children that are active themselves. If
        // the group is inactive the path stays empty, and the car drives without steering.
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
    // A waypoint whose reference is empty leaves the wheels at their last angle and the index
    // where it is.
    if (!path[static_cast<std::size_t>(currentPathObj)]) return;
    eng::Vec3 local = transform().inverseTransformPoint(path[static_cast<std::size_t>(currentPathObj)]->position());
    float dist = glm::length(local);
    // The share of the distance that lies sideways scales the angle. With maxSteer 15, a waypoint
    // 10 to the right at distance 20 gives 15 * 10 / 20 = 7.5 degrees; one on the left gives a
    // negative angle. The check for 0 avoids a division by zero when the car is exactly on the
    // point.
    float steer = dist > 0 ? maxSteer * local.x / dist : 0.0f;
    wheelFL->steerAngle = steer;
    wheelFR->steerAngle = steer;
    if (dist <= distFromPath) ++currentPathObj;
    // Entry 0 is the group itself, so the loop closes on entry 1: with five entries, index 5
    // becomes 1. With a single entry, 1 is out of range, so turnBody skips that frame and the next
    // GetSteer goes back to 0.
    if (currentPathObj >= static_cast<int>(path.size())) currentPathObj = 1;
}

void AICarScript::turnBody(float dt) {
    if (currentPathObj < 0 || currentPathObj >= static_cast<int>(path.size())) return;
    eng::Transform* target = path[static_cast<std::size_t>(currentPathObj)].get();
    if (!target) return;
    eng::Vec3 local = transform().inverseTransformPoint(target->position());
    // Zero is straight ahead along local z, and positive is to the right. Scaled by dt, the turn
    // closes only part of the bearing per frame: a waypoint at local (5, 0, 5) bears 45 degrees,
    // which at dt 0.02 makes a step of 0.9 degrees.
    float bearing = glm::degrees(std::atan2(local.x, local.z));
    auto* body = getComponent<eng::Rigidbody>();
    eng::Quat turn = glm::angleAxis(glm::radians(bearing * dt), eng::Vec3(0, 1, 0));
    if (body)
        body->moveRotation(transform().rotation() * turn);
    else
        transform().setRotation(transform().rotation() * turn);
}

void AICarScript::Move() {
    // The speed is measured before the sector check because AIBrakeSector compares it with
    // minCarSpeed; measured later, it would freeze inside a sector and the car would never count
    // as slow enough.
    currentSpeed = vehicle::speedFromRpm(wheelRL->radius, wheelRL->rpm());
    if (inSector) return;
    // Exactly at topSpeed the car still drives; the motor gives way to the brake only above it.
    // Both torques are written in either branch so that motor and brake never work against each
    // other.
    if (currentSpeed > topSpeed) {
        wheelRL->motorTorque = wheelRR->motorTorque = 0;
        wheelRL->brakeTorque = wheelRR->brakeTorque = decellarationSpeed;
    } else {
        wheelRL->motorTorque = wheelRR->motorTorque = maxTorque;
        wheelRL->brakeTorque = wheelRR->brakeTorque = 0;
    }
}

void AICarScript::BreakingEffect() {
    const eng::Material* shown = idleBreakLight;
    if (isBreaking) {
        wheelRL->motorTorque = wheelRR->motorTorque = 0;
        wheelRL->brakeTorque = wheelRR->brakeTorque = decellarationSpeed;
        shown = activeBreakLight;
    }
    if (breakingMesh) {
        // Only the first material slot is swapped, so further materials of the mesh stay as they
        // are. An empty list gets its first entry here, as writing to slot 0 would be out of
        // bounds.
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
        // When the helper gives no pitch for this speed, the last one stays.
        if (auto pitch = vehicle::gearPitch(gearRatio, currentSpeed)) source->setPitch(*pitch);
    } else {
        source->Pause();
    }
}
