// Autopilot: drives the campaign truck through the active level with the truck's own input,
// as a player at the keyboard would: the "Horizontal" axis steers, the Up key is held or
// released for throttle and Space brakes. It follows the LevelRoute of the active level group
// of the Play_Level on the same object; while the truck is held in place (the squad boarding
// or leaving) it lets go of every control and waits until Play_Level frees the truck.
//
// The class-level value `Autopilot.enabled` (false at start; `--autopilot` sets it) switches
// it on; without it the component does nothing and the player drives.
#pragma once

#include "platform/core/Component.h"

class LevelRoute;
class Play_Level;

class Autopilot : public eng::Component {
    CONVOY_COMPONENT(Autopilot)
public:
    static inline bool enabled = false;

    // Distance ahead on the route that the truck steers at (m).
    float lookAhead = 9;
    // Steering angle (degrees) that gives full steering input.
    float fullSteerAngle = 25;
    // Bends sharper than this (degrees) are taken at turnSpeed.
    float sharpBend = 40;
    float turnSpeed = 7;

    // The route being followed (nullptr when none is active) and the index of the waypoint
    // being driven to.
    const LevelRoute* route() const { return route_; }
    int target() const { return target_; }

private:
    void onFrame() override;
    void release();
    const LevelRoute* activeRoute() const;

    const LevelRoute* route_ = nullptr;
    int target_ = 1;
};
