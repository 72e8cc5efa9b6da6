// PathFollower: the waypoint package's path follower, on the root object of a car that runs a
// prepared path (an opponent). The path is a smooth closed curve (a centripetal Catmull-Rom
// spline) through the positions of the active children of `pathGroup`, in order. While
// enabled, the car moves along it at up to `maxSpeed`, slowing towards `cornerSpeed` where the
// curve bends ahead of it (the turn over the next `lookAhead` metres, full slowdown at
// `fullBendAngle` degrees), speeding up and braking at `acceleration`. Its body faces along the
// curve and sits on the ground below it (a ray down); its wheel meshes spin with the distance
// and the front ones turn into the bend. Disabled, the car stands where it is.
//
// A rigid body on the car is made kinematic, so that it pushes dynamic bodies without being
// pushed off its path.
#pragma once

#include <vector>

#include "platform/core/Component.h"

class PathFollower : public eng::Component {
    CONVOY_COMPONENT(PathFollower)
public:
    eng::Ref<eng::Transform> pathGroup;
    float maxSpeed = 30;           // m/s
    float cornerSpeed = 14;        // m/s at a bend of fullBendAngle or more
    float fullBendAngle = 60;      // degrees
    float acceleration = 8;        // m/s^2
    float lookAhead = 25;          // m
    float startDistance = -1;      // m along the curve where the car starts; < 0: where it stands
    float rideHeight = 0.0f;       // m of the body's origin above the ground
    float wheelRadius = 0.35f;
    int groundMask = 1;            // layers of the ground below the curve (put the car on another)
    float laneOffset = 0;          // m to the right of the curve
    std::vector<eng::Ref<eng::Transform>> wheels;       // meshes that spin
    std::vector<eng::Ref<eng::Transform>> frontWheels;  // meshes that also turn into bends

    // Rebuilds the curve from the path group's active children.
    void BuildPath();

    float speed() const { return speed_; }
    float distance() const { return distance_; }
    float length() const { return length_; }
    // Metres run since the start (not wrapped): laps run = (startDistance + travelled) / length.
    float travelled() const { return travelled_; }
    // The distance along the curve of the curve point nearest to p (ignoring height).
    float nearestDistance(eng::Vec3 p) const;
    // Point and unit tangent on the closed curve at a distance along it (wrapped).
    eng::Vec3 pointAt(float s) const;
    eng::Vec3 tangentAt(float s) const;
    // The speed the bends ahead of a distance allow.
    float targetSpeedAt(float s) const;

private:
    void onStart() override;
    void onFrame() override;

    float wrap(float s) const;

    std::vector<eng::Vec3> samples_;
    std::vector<float> lengths_;  // running length at each sample
    float length_ = 0;
    float distance_ = 0;
    float speed_ = 0;
    float travelled_ = 0;
    bool built_ = false;
};
