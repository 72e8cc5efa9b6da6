// VehicleRules: the driving rules that more than one vehicle component applies.
//
//   speedFromRpm      signed speed of a wheel in whole numbers (about km/h for radii in metres)
//   gearIndex         the gear interval a speed falls in
//   gearPitch         engine pitch from the speed within the gear it falls in
//   steerRange        steering range in degrees, narrowing with the body's speed
//   pointerAngle      speedometer pointer angle for a speed
//   placeVisibleWheel / spinVisibleWheel   keep a wheel mesh on the ground, spinning and
//                     turned with the steering
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/WheelCollider.h"

namespace vehicle {

// r x 6 x rpm x 60 / 1000 in single precision, in that order, rounded to the nearest whole
// number with halves going to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
inline float speedFromRpm(float radius, float rpm) {
    float s = radius * 6.0f * rpm * 60.0f / 1000.0f;
    return std::nearbyint(s);  // the default rounding mode rounds halves to even
}

// The gear `speed` falls in with ascending gear thresholds: the index of the first threshold
// above it (standstill and reverse are in the first gear, 0), or the number of thresholds when
// none lies above it.
inline std::size_t gearIndex(const std::vector<int>& gearRatio, float speed) {
    std::size_t i = 0;
    while (i < gearRatio.size() && !(static_cast<float>(gearRatio[i]) > speed)) ++i;
    return i;
}

// The pitch for `speed` with ascending gear thresholds: within the gear whose upper threshold
// is the first one above the speed, (speed - low) / (high - low) + 1, with low = 0 in the
// first gear. Nothing (the pitch stays as it is) when no threshold lies above the speed, or
// when a gear has no width (a first threshold of 0 or less) and the division has no value.
inline std::optional<float> gearPitch(const std::vector<int>& gearRatio, float speed) {
    std::size_t i = gearIndex(gearRatio, speed);
    if (i == gearRatio.size()) return std::nullopt;
    float low = i > 0 ? static_cast<float>(gearRatio[i - 1]) : 0.0f;
    float high = static_cast<float>(gearRatio[i]);
    if (high == low) return std::nullopt;
    return (speed - low) / (high - low) + 1.0f;
}

// lowAngle at standstill, highAngle from `lowestAtSpeed` on, linear in between. A speed of
// 0 with a limit of 0 counts as standstill.
inline float steerRange(float velocity, float lowestAtSpeed, float lowAngle, float highAngle, float* factorOut = nullptr) {
    float factor = velocity / lowestAtSpeed;
    if (factorOut) *factorOut = factor;
    float t = std::isnan(factor) ? 0.0f : std::clamp(factor, 0.0f, 1.0f);
    return lowAngle + (highAngle - lowAngle) * t;
}

// minAngle at rest, maxAngle at topSpeed and beyond, by the absolute speed. A top speed of 0
// shows rest for speed 0 and full scale otherwise.
inline float pointerAngle(float speed, float topSpeed, int minAngle, int maxAngle) {
    float t = std::fabs(speed / topSpeed);
    t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
    return static_cast<float>(minAngle) + static_cast<float>(maxAngle - minAngle) * t;
}

// The visible wheel, part 1: a ray from the wheel's mount along its down over radius +
// suspension distance; on a hit the mesh sits at the hit point plus up x radius, without one
// at the fully extended suspension.
void placeVisibleWheel(eng::Transform& mount, const eng::WheelCollider& wheel, eng::Transform& mesh);
// Part 2: the mesh spins about its own x by rpm / 60 x 360 x dt degrees, and when the wheel
// steers its local Euler angles become (x, steer angle - z, z).
void spinVisibleWheel(const eng::WheelCollider& wheel, eng::Transform& mesh, float dt, bool turnsWithSteering);

}  // namespace vehicle
