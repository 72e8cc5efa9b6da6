// PhysicsTypes: the value types of the physics module and how scene files spell them.
//
//   ForceMode              how addForce reads its vector (force, acceleration, impulse, velocity change)
//   RigidbodyConstraints   six world-axis freeze flags, always set as a whole
//   JointSpring            a wheel's suspension spring: spring, damper, target position
//   WheelFrictionCurve     a tyre's force over slip: extremum, asymptote, stiffness
//   RaycastHit, WheelHit   what a ray cast and a grounded wheel report
//
// Scene forms:
//   "constraints": "FreezePosition" | ["FreezePositionX", "FreezeRotationY"] | 14
//   "suspensionSpring": {"spring": 35000, "damper": 4500, "targetPosition": 0.5}
//   "forwardFriction": {"extremumSlip": 1, "extremumValue": 20000, "asymptoteSlip": 2,
//                       "asymptoteValue": 10000, "stiffness": 1}
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace eng {

class Collider;
class Rigidbody;

enum class ForceMode {
    Force = 0,           // newtons over the next fixed step: dv = F h / m
    Acceleration = 1,    // m/s^2 over the next fixed step, mass ignored
    Impulse = 2,         // newton seconds at once: dv = J / m
    VelocityChange = 3,  // m/s at once, mass ignored
};

struct RigidbodyConstraints {
    enum : std::uint8_t {
        None = 0,
        FreezePositionX = 2,
        FreezePositionY = 4,
        FreezePositionZ = 8,
        FreezeRotationX = 16,
        FreezeRotationY = 32,
        FreezeRotationZ = 64,
        FreezePosition = 14,
        FreezeRotation = 112,
        FreezeAll = 126,
    };
    std::uint8_t bits = None;
    bool has(std::uint8_t flag) const { return (bits & flag) == flag; }
    bool operator==(const RigidbodyConstraints&) const = default;
};

struct JointSpring {
    float spring = 35000;        // N/m
    float damper = 4500;         // N s/m
    float targetPosition = 0.5f; // 0 fully extended ... 1 fully compressed
};

struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1;
    // f(x) for a slip magnitude x >= 0 (stiffness not applied): a rising arc to the extremum,
    // a smooth step to the asymptote, level beyond.
    float evaluate(float x) const;
};

struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body that owns the collider, if any
};

struct WheelHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float forwardSlip = 0;   // m/s, positive when the tyre turns slower than the ground passes (braking)
    float sidewaysSlip = 0;  // m/s, positive to the right
    float force = 0;         // suspension force along the wheel's up, newtons
    Collider* collider = nullptr;
};

// Copies of a component never share engine-side state: the member starts fresh in a copy.
template <class T> struct Fresh {
    T value{};
    Fresh() = default;
    Fresh(const Fresh&) {}
    Fresh& operator=(const Fresh&) { return *this; }
    T* operator->() { return &value; }
    const T* operator->() const { return &value; }
    T& operator*() { return value; }
    const T& operator*() const { return value; }
};

template <> struct FieldCodec<RigidbodyConstraints> {
    static std::string typeName() { return "constraints"; }
    static Json schema();
    static bool load(RigidbodyConstraints& out, const Json& v, FieldLoadContext& ctx);
};

template <> struct FieldCodec<JointSpring> {
    static std::string typeName() { return "spring"; }
    static Json schema();
    static bool load(JointSpring& out, const Json& v, FieldLoadContext& ctx);
};

template <> struct FieldCodec<WheelFrictionCurve> {
    static std::string typeName() { return "friction curve"; }
    static Json schema();
    static bool load(WheelFrictionCurve& out, const Json& v, FieldLoadContext& ctx);
};

}  // namespace eng
