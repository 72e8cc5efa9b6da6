// Math: vector, quaternion, colour and rectangle types of the engine.
//
// Coordinates: x right, y up, z forward (left-handed); angles in degrees. Euler angles
// (x, y, z) apply z, then x, then y about the world axes, i.e. q = qy * qx * qz. A positive
// turn about y turns right, seen from above. Only the renderer converts to OpenGL's
// conventions.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Colour with components from 0 to 1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

// Screen rectangle in pixels from the top-left: x, y, width, height.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const Rect&) const = default;
};

constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kRadToDeg = 57.29577951308232f;

inline constexpr Vec3 kVec3Zero{0, 0, 0};
inline constexpr Vec3 kVec3One{1, 1, 1};
inline constexpr Vec3 kVec3Up{0, 1, 0};
inline constexpr Vec3 kVec3Forward{0, 0, 1};
inline constexpr Vec3 kVec3Right{1, 0, 0};

// Quaternion of Euler angles in degrees: z, then x, then y about the world axes.
Quat quatFromEuler(Vec3 degrees);
// Euler angles in degrees, each in [0, 360), such that quatFromEuler gives back the rotation.
Vec3 eulerFromQuat(Quat q);
// Rotation of `degrees` about `axis` (need not be unit length).
Quat quatAngleAxis(float degrees, Vec3 axis);
// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
// A zero forward gives the identity; a forward along `up` picks another up.
Quat quatLookRotation(Vec3 forward, Vec3 up = kVec3Up);

// Moves `current` toward `target` by at most `maxDelta`, never past it.
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta);
float moveTowards(float current, float target, float maxDelta);
float clamp01(float v);
float lerp(float a, float b, float t);          // t clamped to [0, 1]
float inverseLerp(float a, float b, float v);   // clamped to [0, 1]; 0 when a == b
// The shortest signed turn from `current` to `target` in degrees, in (-180, 180].
float deltaAngle(float current, float target);
// Angle in degrees between two directions, 0 ... 180.
float angleBetween(Vec3 a, Vec3 b);

}  // namespace eng
