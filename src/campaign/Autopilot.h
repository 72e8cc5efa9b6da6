// Autopilot: drives the player's vehicle through the active level with the vehicle's own
// input, as a player would.
//
// With a Play_Level on the same object (the campaign truck) it follows the LevelRoute of
// Play_Level's active level group; while the truck is held in place (the squad boarding or
// leaving) it lets go of every control and waits until Play_Level frees the truck. Every
// frame it drives with the controls of the wheel scripts the truck carries:
// - Keyboard wheels: the "Horizontal" axis steers toward a point lookAhead along the route,
//   the Up key is held or released for throttle and Space brakes, down to turnSpeed before
//   sharp bends.
// - Touch wheels (WheelScriptAndroid): the truck drives forward by itself and has no brake
//   that acts (its Brake button and the two-finger hand brake set the controller's `braked`,
//   which the controller's "Jump" poll clears before the wheels read it), so the autopilot
//   only tilts the device: the wheels steer by their range times the tilt's x, as by the
//   keyboard axis. It drives in two legs, to the pick-up point and on to the drop-off point,
//   the last stretch of each straight, as the truck stops at its end. At the start of a leg
//   it rounds the route's bends as widely as the stretches beside them allow (the truck takes
//   them at whatever speed it has gathered) and moves each stretch up to sideRoom to one side
//   where that leaves more room to the level's mines and road blocks; then it steers for a
//   point ahead on that path, further ahead the faster the truck goes. The tilt is written
//   again before each physics step, over a device source that writes its own every frame.
//
// Without a Play_Level it follows the first live LevelRoute of the scene (looked up again
// only when the one it follows stops being live), in legs from stop to stop:
// - Keyboard wheels: each leg's bends are rounded by arcs of about the vehicle's turning
//   circle (its wheels' spread and steering range), except at its ends, where the vehicle
//   stops and takes the bend from rest; it steers for a point ahead on that path (nearer at
//   low speed), keeps the route's cruise speed, and slows with the throttle off and Down
//   (which brakes while the vehicle rolls forward) so as to take each bend at a speed fitting
//   its angle and to come to rest within stopRadius of each stop. There it holds Space (the
//   hand brake; Down first while it still rolls) until the stop's waitFor object is active,
//   then drives on; a stop with nothing to wait for holds for good. A route that ends past
//   its last stop ends in a solid goal: the vehicle drives into it at goalSpeed and keeps
//   pushing.
// - Touch wheels: as in the campaign, the vehicle drives forward by itself and cannot brake,
//   so it tilts the device along the whole route, its bends rounded widely, and passes the
//   stops at speed.
//
// The class-level value `Autopilot.enabled` (false at start; `--autopilot` sets it) switches
// it on; without it the component does nothing and the player drives.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Component.h"

class LevelRoute;
class Play_Level;

namespace eng {
class Rigidbody;
}

class Autopilot : public eng::Component {
    CONVOY_COMPONENT(Autopilot)
public:
    static inline bool enabled = false;

    // Keyboard: distance ahead on the route that the truck steers at (m).
    float lookAhead = 9;
    // Keyboard: steering angle (degrees) that gives full steering input.
    float fullSteerAngle = 25;
    // Keyboard: bends sharper than this (degrees) are taken at turnSpeed.
    float sharpBend = 40;
    float turnSpeed = 7;
    // Keyboard, campaign: the speed (m/s) that the truck arrives at the pick-up and drop-off
    // zones with, slowing for them as a player does at their signs.
    float zoneSpeed = 4;
    // A level's own route: the deceleration (m/s^2) that the speeds before bends and stops
    // are planned with, how near (m) a stop counts as reached, and the speed (m/s) that the
    // vehicle drives into the goal at.
    float brakeDecel = 2.5f;
    float stopRadius = 0.6f;
    float goalSpeed = 3;
    // Touch: the point steered at is touchLookAhead plus touchLookAheadTime seconds of
    // travel ahead on the path (m, s).
    float touchLookAhead = 6;
    float touchLookAheadTime = 0.7f;
    // Touch: a steer angle bends the truck's way by about tan(angle) / steerBase (1/m); a
    // little more than its wheelbase, as the tyres give.
    float steerBase = 4.75f;
    // Touch: how far (m) a stretch of the route may be moved to one side.
    float sideRoom = 2;
    // Touch: room (m) beyond a mine or road block that is enough; more counts for nothing.
    float hazardRoom = 3.5f;

    // The route being followed (nullptr when none is active) and the index of the waypoint
    // being driven to (keyboard; on a level's own route, at most the next stop).
    const LevelRoute* route() const { return route_; }
    int target() const { return target_; }
    // A level's own route: the entry of stopAt driven to or held at next, and whether the
    // vehicle is held there.
    int nextStop() const { return nextStop_; }
    bool holding() const { return holding_; }

private:
    struct Hazard {
        eng::Vec3 at;
        float radius;
    };

    void onFrame() override;
    // The zone the truck drives to next in the active level group: the pick-up while its
    // trigger stands, then the drop-off; nullptr without either.
    const eng::GameObject* nextZone() const;
    void onPhysicsStep() override;
    void driveByKeys(eng::Rigidbody& body);
    void driveByTouch(eng::Rigidbody& body);
    void driveRouteByKeys(eng::Rigidbody& body);
    void driveRouteByTouch(eng::Rigidbody& body);
    void tiltAlongPath(eng::Rigidbody& body);
    void holdStill(float speed);
    bool stopIsOver() const;
    float bendSpeed(float bend) const;
    float turnRadius() const;
    void planRouteLeg(int end);
    void release();
    void releaseKeys();
    void releaseTouch();
    const LevelRoute* activeRoute(Play_Level& level) const;
    const LevelRoute* sceneRoute();
    bool carriesTouchWheels() const;

    void planLeg();
    float steerRange(float speed) const;

    const LevelRoute* route_ = nullptr;
    int target_ = 1;
    // Touch: the tilt's x while the autopilot holds the device.
    bool braking_ = false;  // touch: the Brake button is held down
    bool tilting_ = false;
    float tilt_ = 0;
    // Touch: the path of the leg being driven and the segment the truck is on; whether the
    // squad has boarded, and the waypoint where it boards (0: none seen).
    std::vector<eng::Vec3> path_;
    std::size_t pathAt_ = 0;
    bool pickedUp_ = false;
    int pickAt_ = 0;
    // A level's own route, and the stop being driven to or held at.
    eng::Ref<LevelRoute> sceneRoute_;
    int nextStop_ = 0;
    bool holding_ = false;
    // The waypoint that the leg being driven (path_) starts at: the start or the last stop.
    int legFrom_ = 0;
};
