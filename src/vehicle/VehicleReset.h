// VehicleReset: puts the player's vehicle back on its level's route, on the vehicle's root
// object (the one with its rigid body).
//
// The route is the scene's first live LevelRoute (in the campaign, the active level group's).
// The component follows the vehicle along it: while the vehicle is within roadHalfWidth of the
// route, its progress is the route point nearest to it, looked for only a little ahead of the
// progress so far (as far as it can have driven since) and a stretch behind, so that a route
// that passes a place twice (laps, a road back) keeps the lap it is on, and a vehicle that
// leaves the road and rejoins it further on (a short cut past a gate) keeps the point where
// it left. A vehicle moved by the game (a new level's start) is found again anywhere on it.
//
// A reset fades the screen to black over half of fadeSeconds (unscaled time), then puts the
// vehicle at the progress point: on the ground there, facing along the route, at rest (its
// velocities and its wheels' spin zeroed), and fades back in. Where the vehicle would stand in
// a trigger there (a pick-up or drop-off cube, a gate, a marker, a parking bay), the point
// moves back along the route until it stands clear of every trigger, so that placing it sets
// nothing off; it never goes forward, so it is never past the level's current target.
//
// The "Reset" button (R, and a pad's Back in a level) asks for a reset. It happens by itself
// when the vehicle has for stuckSeconds (scaled) been driven without moving (a wheel has
// motor torque, the vehicle moves slower than stuckSpeed), stood upside down or on its side,
// been below the ground (under a TerrainCollider's surface) or off the world (below
// worldFloor, with no ground under it, or past the drawn ground: worldRadius from the route).
//
// Neither happens while the game holds the vehicle: time scale 0 (a pause, a complete
// window), a body frozen in place or kinematic (the campaign's pick-up and drop-off holds), a
// disabled RaceCarController on it (a race's countdown), a parking level's car in its bay
// (the scene's ParkingScrpt filling its bar); nor while a window covers the level (the button
// of the scene's LevelPause cannot be pressed: a pause, result or settings window is up), nor
// during a reset's fade.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/gui/LevelPause.h"

class LevelRoute;
class ParkingScrpt;

namespace eng {
class LevelPause;
class Rigidbody;
class TerrainCollider;
class WheelCollider;
}

class VehicleReset : public eng::Component {
    CONVOY_COMPONENT(VehicleReset)
public:
    // How far (m) from the route the vehicle still counts as on it.
    float roadHalfWidth = 6;
    // Scaled seconds that a stuck state must last before the vehicle is put back by itself.
    float stuckSeconds = 4;
    // Slower than this (m/s) while driven counts as not moving.
    float stuckSpeed = 0.5f;
    // Unscaled seconds of the whole fade (out, then in).
    float fadeSeconds = 0.6f;
    // Height (m) above its wheels' resting height (under its weight) at which it is put down.
    float rideHeight = 0.02f;
    // Below this height (m), or farther than worldRadius (m) from the route (past the drawn
    // ground), the vehicle is off the world.
    float worldFloor = -20;
    float worldRadius = 120;

    // A reset of any vehicle is fading the screen now: the back key and R do nothing meanwhile.
    static bool fading() { return fadingCount_ > 0; }

    // Starts a reset when one may happen now (see above); true when it did.
    bool Reset();
    // The route distance (m from the route's start) where the vehicle would be put, and the
    // route it is on (nullptr when the scene has none).
    float progress() const { return progress_; }
    const LevelRoute* route() const { return route_.get(); }
    // The game holds the vehicle now (no reset by the button or by itself).
    bool held() const;
    // A window covers the level, or the level stands still.
    bool covered() const;

private:
    void onStart() override;
    void onFrame() override;
    void onGui() override;
    void onDisabled() override;
    void onDestroyed() override;

    eng::Rigidbody* body() const;
    const LevelRoute* findRoute();
    void follow(const LevelRoute& r);
    void place();
    bool stuckNow(const eng::Rigidbody& b) const;
    void endFade();

    static inline int fadingCount_ = 0;

    eng::Ref<LevelRoute> route_;
    eng::Ref<eng::LevelPause> pause_;                 // the level's pause, whose button shows a window
    eng::Ref<ParkingScrpt> parking_;                  // a parking level's bar
    std::vector<eng::Ref<eng::TerrainCollider>> ground_;
    std::vector<eng::Ref<eng::WheelCollider>> wheels_;
    std::vector<eng::Vec3> line_;  // the route's waypoints on the ground plane (y 0)
    std::vector<float> at_;        // route distance of each waypoint
    float progress_ = 0;
    bool found_ = false;  // progress_ was found on this route
    eng::Vec3 last_{0};   // the vehicle's position at the last frame
    float stuckFor_ = 0;  // scaled seconds the vehicle has been stuck
    float fade_ = -1;     // unscaled seconds into the fade; < 0: none
    bool placed_ = false;
    // The back key does nothing while the screen fades. A copy of the component (templates are
    // copied) holds nothing: the hold belongs to the fade that took it.
    struct FadeHold {
        eng::LevelPause::Hold hold;
        FadeHold() = default;
        FadeHold(const FadeHold&) {}
        FadeHold& operator=(const FadeHold&) { return *this; }
    };
    FadeHold pauseHold_;
};
