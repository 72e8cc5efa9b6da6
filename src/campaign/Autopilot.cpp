#include "campaign/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "campaign/Explosve_Mines.h"
#include "campaign/LevelRoute.h"
#include "campaign/Play_Level.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/CarControleScript.h"
#include "vehicle/VehicleRules.h"
#include "vehicle/TochScript.h"
#include "vehicle/WheelScriptAndroid.h"

CONVOY_REGISTER(Autopilot) {
    c.summary("Drives the player's vehicle through the active level with the vehicle's own inputs, as a player "
              "would, when the class-level value Autopilot.enabled is set (`--autopilot`); otherwise it does "
              "nothing. On the campaign truck it follows the LevelRoute of the active level group, waiting while "
              "the squad boards; elsewhere it follows the scene's first active LevelRoute from stop to stop. "
              "Keyboard cars get axes and keys, touch cars the device's tilt.");
    c.classValue("enabled", &Autopilot::enabled);
    c.field("lookAhead", &Autopilot::lookAhead)
        .meaning("How far ahead along the route, in metres, it steers for (keyboard).");
    c.field("fullSteerAngle", &Autopilot::fullSteerAngle)
        .meaning("Angle in degrees between the heading and the aim point that gives full lock.");
    c.field("sharpBend", &Autopilot::sharpBend)
        .meaning("A bend sharper than this, in degrees, is taken at turnSpeed.");
    c.field("turnSpeed", &Autopilot::turnSpeed)
        .meaning("Speed in m/s for sharp bends.");
    c.field("zoneSpeed", &Autopilot::zoneSpeed)
        .meaning("Speed in m/s when nearing a stop or a zone.");
    c.field("brakeDecel", &Autopilot::brakeDecel)
        .meaning("The deceleration in m/s² it plans its braking with.");
    c.field("stopRadius", &Autopilot::stopRadius)
        .meaning("How near a stop, in metres, it comes to rest.");
    c.field("goalSpeed", &Autopilot::goalSpeed)
        .meaning("Speed in m/s at which it drives into a solid goal at a route's end.");
    c.field("sideRoom", &Autopilot::sideRoom)
        .meaning("How far in metres it may move a stretch to one side, away from mines and road blocks (touch).");
    c.field("hazardRoom", &Autopilot::hazardRoom)
        .meaning("How much room in metres it keeps from mines and road blocks.");
    c.field("touchLookAhead", &Autopilot::touchLookAhead)
        .meaning("The shortest distance ahead, in metres, it steers for with touch controls.");
    c.field("touchLookAheadTime", &Autopilot::touchLookAheadTime)
        .meaning("Seconds of travel added to that distance: further ahead the faster it goes.");
    c.field("steerBase", &Autopilot::steerBase)
        .meaning("The wheelbase in metres it assumes for rounding bends with touch controls.");
}

namespace {

constexpr float kDeg = 57.29578f;

// The bends of the route are rounded by arcs that reach at most this share of the way along the
// stretches beside them, and (touch) at most this radius (m).
constexpr float kBendShare = 0.5f;
constexpr float kBendRadius = 90;
// Touch: what a mine or a road block takes up around its middle (m).
constexpr float kMineRadius = 1.0f;
constexpr float kBlockRadius = 0.75f;

// A level's own route: bends up to kGentleBend (degrees) are taken at cruise speed, right
// angles and sharper at kRightAngleShare of turnSpeed; speeds are planned kPlanAhead (m) on.
constexpr float kGentleBend = 15;
constexpr float kRightAngle = 90;
constexpr float kRightAngleShare = 0.7f;
constexpr float kPlanAhead = 120;
// The point steered at lies kNearAhead plus kAheadPerSpeed seconds of travel ahead (m, s), at
// most lookAhead.
constexpr float kNearAhead = 3;
constexpr float kAheadPerSpeed = 0.4f;
// The speed (m/s) that the vehicle creeps at to a stop short of it; what it rolls on (m) once
// the brakes hold; how far (m/s) above the speed to keep it brakes with Down.
constexpr float kCreepSpeed = 1.0f;
constexpr float kStopRoll = 0.3f;
constexpr float kBrakeMargin = 1.0f;
// How far (m) before a zone's middle the truck should be down to zoneSpeed (the trigger reaches
// 3 m before it; the rest is room for the brake to take hold).
constexpr float kZoneReach = 7;
// The radius (m) that a route's bends are rounded by for a vehicle without wheels to go by.
constexpr float kTurnRadius = 8;

eng::Vec3 flat(eng::Vec3 v) { return eng::Vec3(v.x, 0, v.z); }

// Signed angle (degrees) from a to b about the up axis; positive turns right.
float signedAngle(eng::Vec3 a, eng::Vec3 b) {
    float cross = a.z * b.x - a.x * b.z;
    float dot = a.x * b.x + a.z * b.z;
    return std::atan2(cross, dot) * kDeg;
}

// Right of a flat direction (x right, z forward).
eng::Vec3 rightOf(eng::Vec3 d) { return eng::Vec3(d.z, 0, -d.x); }

// A device lying level, screen up: gravity along -z and nothing across.
constexpr eng::Vec3 kLevel{0, 0, -1};

// A device tilted so that the x of its acceleration is x (within ±1 g).
eng::Vec3 tiltOf(float x) {
    x = std::clamp(x, -1.0f, 1.0f);
    return eng::Vec3(x, 0, -std::sqrt(std::max(0.0f, 1 - x * x)));
}

float distanceToSegment(eng::Vec3 p, eng::Vec3 a, eng::Vec3 b) {
    eng::Vec3 s = b - a;
    float len2 = glm::dot(s, s);
    float t = len2 > 0 ? std::clamp(glm::dot(p - a, s) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + s * t));
}

// The place of pos on the stretch from waypoint target - 1 to target: how far along it (m,
// from 0 to its length).
float alongStretch(const std::vector<eng::Vec3>& wp, int target, eng::Vec3 pos) {
    eng::Vec3 a = flat(wp[target - 1]), b = flat(wp[target]);
    eng::Vec3 seg = b - a;
    float segLen = glm::length(seg);
    return segLen > 0 ? std::clamp(glm::dot(pos - a, seg) / segLen, 0.0f, segLen) : 0.0f;
}

// Moves target on past waypoints (short of `end`) that pos is close to or already beyond.
void advance(const std::vector<eng::Vec3>& wp, int& target, int end, eng::Vec3 pos) {
    while (target < end) {
        eng::Vec3 a = flat(wp[target - 1]), b = flat(wp[target]), c = flat(wp[target + 1]);
        bool close = glm::length(b - pos) < 3.0f;
        bool passed = glm::dot(pos - b, c - b) > 0 && glm::dot(pos - b, b - a) > 0;
        if (!close && !passed) break;
        ++target;
    }
}

// The same on a leg whose bends are rounded: a waypoint is also done once pos lies beyond it
// and nearer the stretch after it than the one into it (the inside of a bend).
void advanceOnLeg(const std::vector<eng::Vec3>& wp, int& target, int end, eng::Vec3 pos) {
    while (target < end) {
        eng::Vec3 a = flat(wp[target - 1]), b = flat(wp[target]), c = flat(wp[target + 1]);
        bool close = glm::length(b - pos) < 3.0f;
        bool turned = glm::dot(pos - b, c - b) > 0 && distanceToSegment(pos, b, c) < distanceToSegment(pos, a, b);
        if (!close && !turned) break;
        ++target;
    }
}

// The point `ahead` metres on along the waypoints from pos's place on the stretch into
// waypoint `target`, straight on past waypoint `end`.
eng::Vec3 aimAlong(const std::vector<eng::Vec3>& wp, int target, int end, eng::Vec3 pos, float ahead) {
    eng::Vec3 a = flat(wp[target - 1]), b = flat(wp[target]);
    eng::Vec3 seg = b - a;
    float segLen = glm::length(seg);
    float along = alongStretch(wp, target, pos);
    float left = ahead;
    for (int i = target;; ++i) {
        eng::Vec3 from = i == target ? a + (segLen > 0 ? seg / segLen : seg) * along : flat(wp[i - 1]);
        eng::Vec3 to = flat(wp[i]);
        float len = glm::length(to - from);
        if (len >= left || i >= end) {
            eng::Vec3 aim = len > 0 ? from + (to - from) * (std::min(left, len) / len) : to;
            if (i >= end && len < left) aim = to + (len > 0 ? (to - from) / len : eng::Vec3(0)) * (left - len);
            return aim;
        }
        left -= len;
    }
}

// The distance (m) along the waypoints from pos's place on the stretch into waypoint `target`
// to waypoint `end`; straight across to it when it lies behind that stretch.
float distanceAlong(const std::vector<eng::Vec3>& wp, int target, int end, eng::Vec3 pos) {
    if (end < target) return glm::length(flat(wp[end]) - pos);
    float d = glm::length(flat(wp[target]) - flat(wp[target - 1])) - alongStretch(wp, target, pos);
    for (int i = target; i < end; ++i) d += glm::length(flat(wp[i + 1]) - flat(wp[i]));
    return d;
}

// The waypoints with each stretch moved offset[j] to its right; neighbouring stretches meet
// where their moved lines cross.
std::vector<eng::Vec3> shifted(const std::vector<eng::Vec3>& wp, const std::vector<float>& offset) {
    std::vector<eng::Vec3> out(wp.size());
    auto dir = [&](std::size_t j) { return glm::normalize(wp[j + 1] - wp[j]); };
    out.front() = wp.front() + rightOf(dir(0)) * offset.front();
    out.back() = wp.back() + rightOf(dir(wp.size() - 2)) * offset.back();
    for (std::size_t i = 1; i + 1 < wp.size(); ++i) {
        eng::Vec3 u = dir(i - 1), w = dir(i);
        eng::Vec3 p = wp[i] + rightOf(u) * offset[i - 1], q = wp[i] + rightOf(w) * offset[i];
        float den = u.x * w.z - u.z * w.x;
        if (std::fabs(den) < 1e-4f) {
            out[i] = q;
            continue;
        }
        out[i] = p + u * (((q.x - p.x) * w.z - (q.z - p.z) * w.x) / den);
    }
    return out;
}

// The polyline with each bend rounded by a circular arc whose ends lie at most `share` of the
// way along both neighbouring stretches, of radius at most maxRadius, in steps of about a metre.
std::vector<eng::Vec3> rounded(const std::vector<eng::Vec3>& wp, float share, float maxRadius) {
    std::vector<eng::Vec3> path{wp.front()};
    for (std::size_t i = 1; i + 1 < wp.size(); ++i) {
        eng::Vec3 a = wp[i - 1], b = wp[i], c = wp[i + 1];
        float lenIn = glm::length(b - a), lenOut = glm::length(c - b);
        eng::Vec3 u = (b - a) / lenIn, w = (c - b) / lenOut;
        float turn = std::acos(std::clamp(glm::dot(u, w), -1.0f, 1.0f));
        if (turn < 0.01f || turn > 3.0f) {
            path.push_back(b);
            continue;
        }
        float radius = std::min(share * std::min(lenIn, lenOut) / std::tan(turn / 2), maxRadius);
        eng::Vec3 inward = signedAngle(u, w) > 0 ? rightOf(u) : -rightOf(u);
        eng::Vec3 centre = b - u * (radius * std::tan(turn / 2)) + inward * radius;
        int steps = std::max(2, static_cast<int>(std::ceil(radius * turn)));
        for (int k = 0; k <= steps; ++k) {
            float phi = turn * static_cast<float>(k) / static_cast<float>(steps);
            path.push_back(centre - (inward * std::cos(phi) - u * std::sin(phi)) * radius);
        }
    }
    path.push_back(wp.back());
    return path;
}

// The place of pos on a path, searched from segment `at` on (updated), as the distance from
// the path, the segment and the distance along it.
struct OnPath {
    float away = 1e30f;
    std::size_t seg = 0;
    float along = 0;
};

OnPath locate(const std::vector<eng::Vec3>& path, eng::Vec3 pos, std::size_t& at) {
    OnPath best;
    best.seg = at;
    for (std::size_t i = at; i + 1 < path.size() && i < at + 80; ++i) {
        eng::Vec3 s = path[i + 1] - path[i];
        float len = glm::length(s);
        float along = len > 0 ? std::clamp(glm::dot(pos - path[i], s) / len, 0.0f, len) : 0.0f;
        float d = glm::length(pos - (path[i] + (len > 0 ? s / len : s) * along));
        if (d < best.away - 1e-4f) best = {d, i, along};
    }
    at = best.seg;
    return best;
}

// The point `ahead` metres on along the path from a place on it, straight on past its end.
eng::Vec3 pointAhead(const std::vector<eng::Vec3>& path, const OnPath& from, float ahead) {
    float left = ahead + from.along;
    for (std::size_t i = from.seg;; ++i) {
        eng::Vec3 s = path[i + 1] - path[i];
        float len = glm::length(s);
        if (len >= left || i + 2 == path.size()) return path[i] + (len > 0 ? s / len : s) * left;
        left -= len;
    }
}

// The bend (1/m, positive turns right) of the arc from pos, heading along forward, through aim;
// for an aim behind, the tightest of those that turn toward it.
float pursuit(eng::Vec3 pos, eng::Vec3 forward, eng::Vec3 aim) {
    eng::Vec3 toAim = aim - pos;
    float dist = std::max(glm::length(toAim), 1.0f);
    float angle = signedAngle(forward, toAim);
    return 2 * (std::fabs(angle) < 90 ? std::sin(angle / kDeg) : (angle > 0 ? 1.0f : -1.0f)) / dist;
}

// The smallest room, beyond its radius, that a track leaves to any hazard.
template <class Hazards>
float roomLeft(const std::vector<eng::Vec3>& track, const Hazards& hazards) {
    float room = 1e30f;
    for (const auto& h : hazards) {
        float d = 1e30f;
        for (std::size_t i = 0; i + 1 < track.size(); ++i)
            d = std::min(d, distanceToSegment(h.at, track[i], track[i + 1]));
        room = std::min(room, d - h.radius);
    }
    return room;
}

}  // namespace

const LevelRoute* Autopilot::activeRoute(Play_Level& level) const {
    for (int n = 1; n <= 15; ++n) {
        auto* group = level.levelGroup(n);
        if (!group || !*group) continue;
        eng::GameObject& g = **group;
        if (!g.activeInHierarchy()) continue;
        if (auto* r = g.getComponent<LevelRoute>(); r && r->waypoints.size() >= 2) return r;
    }
    return nullptr;
}

namespace {
// Whether an active object under o (o included) carries an enabled WheelScriptAndroid; asked
// every frame, so it walks without collecting.
bool touchWheelUnder(const eng::GameObject& o) {
    if (!o.activeInHierarchy()) return false;
    for (auto& c : o.components())
        if (auto* w = dynamic_cast<const WheelScriptAndroid*>(c.get()); w && !w->isDestroyed() && w->enabled())
            return true;
    for (const eng::GameObject* ch : o.children())
        if (touchWheelUnder(*ch)) return true;
    return false;
}
}  // namespace

bool Autopilot::carriesTouchWheels() const { return touchWheelUnder(gameObject()); }

void Autopilot::releaseKeys() {
    eng::Input& in = world().input();
    in.setKey(eng::Key::Up, false);
    in.setKey(eng::Key::Down, false);
    in.setKey(eng::Key::Space, false);
    in.setAxis("Horizontal", 0);
}

void Autopilot::releaseTouch() {
    if (!tilting_) return;
    world().input().setAcceleration(kLevel);
    tilting_ = false;
    tilt_ = 0;
}

void Autopilot::release() {
    releaseKeys();
    releaseTouch();
}

void Autopilot::onFrame() {
    if (!enabled) return;
    auto* level = getComponent<Play_Level>();
    const LevelRoute* r = level ? activeRoute(*level) : sceneRoute();
    if (r != route_) {
        route_ = r;
        target_ = 1;
        path_.clear();
        pickAt_ = 0;
        pickedUp_ = false;
        nextStop_ = 0;
        holding_ = false;
        legFrom_ = 0;
    }
    auto* body = getComponent<eng::Rigidbody>();
    if (!route_ || !body || body->constraints().bits != eng::RigidbodyConstraints::None) {
        release();  // no level, or the truck is held while the squad boards or leaves
        return;
    }
    if (!level)
        carriesTouchWheels() ? driveRouteByTouch(*body) : driveRouteByKeys(*body);
    else if (carriesTouchWheels())
        driveByTouch(*body);
    else
        driveByKeys(*body);
}

void Autopilot::onPhysicsStep() {
    // A device source may write its own tilt every frame (the desktop's does); the wheels
    // read it in this step, after this callback.
    if (enabled && tilting_) world().input().setAcceleration(tiltOf(tilt_));
}

// ---- Keyboard ----

void Autopilot::driveByKeys(eng::Rigidbody& body) {
    releaseTouch();
    const auto& wp = route_->waypoints;
    const int last = static_cast<int>(wp.size()) - 1;
    eng::Vec3 pos = flat(transform().position());

    // Drive to the next waypoint; one that is close or already behind is done.
    advance(wp, target_, last, pos);

    // The aim point: lookAhead along the route from the truck's projection on its segment.
    eng::Vec3 a = flat(wp[target_ - 1]), b = flat(wp[target_]);
    eng::Vec3 aim = aimAlong(wp, target_, last, pos, lookAhead);

    eng::Vec3 forward = flat(transform().forward());
    float angle = signedAngle(forward, aim - pos);
    float steer = std::clamp(angle / fullSteerAngle, -1.0f, 1.0f);

    // Slow down for a sharp bend ahead and while turning hard.
    float desired = route_->cruiseSpeed;
    if (target_ < last) {
        float bend = std::fabs(signedAngle(b - a, flat(wp[target_ + 1]) - b));
        float toBend = glm::length(b - pos);
        if (bend > sharpBend && toBend < 12 + 2 * route_->cruiseSpeed) desired = std::min(desired, turnSpeed);
    }
    if (std::fabs(angle) > 30) desired = std::min(desired, turnSpeed);
    // Slow for the zone ahead so as to roll into its near edge at zoneSpeed, braking at
    // brakeDecel; the brake holds the speed closer there than on the road.
    float brakeAbove = 3;
    if (const eng::GameObject* zone = nextZone()) {
        float d = glm::length(flat(zone->transform().position()) - pos) - kZoneReach;
        float arrive = std::sqrt(zoneSpeed * zoneSpeed + 2 * brakeDecel * std::max(d, 0.0f));
        if (arrive < desired) {
            desired = arrive;
            brakeAbove = kBrakeMargin;
        }
    }

    float speed = glm::dot(body.velocity(), glm::length(forward) > 0 ? glm::normalize(forward) : forward);
    eng::Input& in = world().input();
    in.setAxis("Horizontal", steer);
    in.setKey(eng::Key::Up, speed < desired);
    in.setKey(eng::Key::Space, speed > desired + brakeAbove);
}

const eng::GameObject* Autopilot::nextZone() const {
    const eng::GameObject* pick = nullptr;
    const eng::GameObject* drop = nullptr;
    for (const eng::GameObject* c : route_->gameObject().children()) {
        if (c->isDestroyed() || !c->activeInHierarchy()) continue;
        if (c->name() == "Cube_Pick") pick = c;
        if (c->name() == "Cube_Drop") drop = c;
    }
    return pick ? pick : drop;
}

// ---- A level's own route (no Play_Level) ----

namespace {
bool isLive(const LevelRoute* r) {
    return r && !r->isDestroyed() && r->enabled() && r->gameObject().activeInHierarchy() && r->waypoints.size() >= 2;
}
}  // namespace

const LevelRoute* Autopilot::sceneRoute() {
    if (const LevelRoute* r = sceneRoute_.get(); isLive(r)) return r;
    LevelRoute* found = nullptr;
    world().forEachActiveObject([&found](eng::GameObject& o) {
        for (auto& c : o.components())
            if (auto* r = dynamic_cast<LevelRoute*>(c.get()); !found && isLive(r)) found = r;
    });
    sceneRoute_ = found;
    return found;
}

float Autopilot::bendSpeed(float bend) const {
    // No limit up to a gentle bend; then down to turnSpeed at sharpBend, and on down to a share
    // of it at a right angle and beyond.
    if (bend <= kGentleBend) return std::numeric_limits<float>::infinity();
    float cruise = std::max(route_->cruiseSpeed, turnSpeed);
    if (bend < sharpBend) return std::lerp(cruise, turnSpeed, (bend - kGentleBend) / (sharpBend - kGentleBend));
    float t = std::min((bend - sharpBend) / std::max(kRightAngle - sharpBend, 1.0f), 1.0f);
    return std::lerp(turnSpeed, turnSpeed * kRightAngleShare, t);
}

bool Autopilot::stopIsOver() const {
    std::size_t i = static_cast<std::size_t>(nextStop_);
    if (i >= route_->waitFor.size()) return false;
    const eng::GameObject* awaited = route_->waitFor[i].get();
    return awaited && awaited->activeInHierarchy();
}

float Autopilot::turnRadius() const {
    // The wheels' spread front to back stands for the wheelbase (a little more than it, for a
    // truck's twin rear axles, as the tyres give).
    float front = -1e30f, back = 1e30f;
    for (const eng::WheelCollider* w : gameObject().getComponentsInChildren<eng::WheelCollider>()) {
        float z = transform().inverseTransformPoint(w->transform().position()).z;
        front = std::max(front, z);
        back = std::min(back, z);
    }
    float range = steerRange(turnSpeed);
    if (front <= back || range <= 0) return kTurnRadius;
    return (front - back) / std::tan(range / kDeg);
}

void Autopilot::planRouteLeg(int end) {
    // From the waypoint the leg starts at to its stop (or the goal), each bend rounded by an
    // arc the vehicle can turn at; the leg ends straight, as the vehicle stops at its end and
    // takes the bend there from rest.
    const auto& all = route_->waypoints;
    std::vector<eng::Vec3> wp;
    for (int i = std::min(legFrom_, end); i <= end; ++i)
        if (wp.empty() || glm::length(flat(all[i]) - wp.back()) > 0.5f) wp.push_back(flat(all[i]));
    if (wp.size() < 2) wp = {flat(transform().position()), flat(all[end])};
    path_ = rounded(wp, kBendShare, turnRadius());
    pathAt_ = 0;
}

void Autopilot::holdStill(float speed) {
    // The hand brake locks the rear wheels and lets their grip go, and it cuts the motor; so
    // a vehicle still rolling at a stop brakes with Down first.
    bool rolling = speed > kCreepSpeed;
    eng::Input& in = world().input();
    in.setAxis("Horizontal", 0);
    in.setKey(eng::Key::Up, false);
    in.setKey(eng::Key::Down, rolling);
    in.setKey(eng::Key::Space, !rolling);
}

void Autopilot::driveRouteByKeys(eng::Rigidbody& body) {
    releaseTouch();
    const auto& wp = route_->waypoints;
    const auto& stops = route_->stopAt;
    const int last = static_cast<int>(wp.size()) - 1;
    eng::Vec3 pos = flat(transform().position());
    eng::Vec3 forward = flat(transform().forward());
    if (glm::length(forward) > 0) forward = glm::normalize(forward);
    float speed = glm::dot(body.velocity(), forward);

    // Held at a stop until what it waits for shows; then on to the next one.
    if (holding_) {
        if (!stopIsOver()) return holdStill(speed);
        holding_ = false;
        legFrom_ = stops[static_cast<std::size_t>(nextStop_)];
        ++nextStop_;
        path_.clear();
    }
    while (static_cast<std::size_t>(nextStop_) < stops.size() &&
           (stops[static_cast<std::size_t>(nextStop_)] < 0 || stops[static_cast<std::size_t>(nextStop_)] > last))
        ++nextStop_;  // not a waypoint of the route
    const bool toStop = static_cast<std::size_t>(nextStop_) < stops.size();
    const int end = toStop ? stops[static_cast<std::size_t>(nextStop_)] : last;

    advanceOnLeg(wp, target_, end, pos);
    float toEnd = distanceAlong(wp, target_, end, pos);
    if (toStop && toEnd < stopRadius) {
        holding_ = true;
        return holdStill(speed);
    }

    // Steer for a point ahead on the leg's path, nearer at low speed; past the stop or the
    // goal straight on.
    if (path_.empty()) planRouteLeg(end);
    float ahead = std::min(lookAhead, kNearAhead + kAheadPerSpeed * std::max(speed, 0.0f));
    eng::Vec3 aim = pointAhead(path_, locate(path_, pos, pathAt_), ahead);
    float angle = signedAngle(forward, aim - pos);
    float steer = std::clamp(angle / fullSteerAngle, -1.0f, 1.0f);

    // The speed to keep: the cruise speed, lowered so that braking at brakeDecel reaches each
    // bend ahead at its speed (by the time the aim point turns into it), a stop at rest and a
    // goal at goalSpeed; creeping on to a stop that is still some way off.
    float desired = route_->cruiseSpeed;
    auto reachable = [this](float v, float d) { return std::sqrt(v * v + 2 * brakeDecel * std::max(d, 0.0f)); };
    float d = glm::length(flat(wp[target_]) - pos);
    for (int i = target_; i < end && d < kPlanAhead; ++i) {
        float bend = std::fabs(signedAngle(flat(wp[i]) - flat(wp[i - 1]), flat(wp[i + 1]) - flat(wp[i])));
        desired = std::min(desired, reachable(bendSpeed(bend), d - ahead));
        d += glm::length(flat(wp[i + 1]) - flat(wp[i]));
    }
    if (toStop)
        desired = std::min(desired, std::max(kCreepSpeed, reachable(0, toEnd - stopRadius - kStopRoll)));
    else
        desired = std::min(desired, reachable(goalSpeed, toEnd));
    if (std::fabs(angle) > 30) desired = std::min(desired, turnSpeed);

    eng::Input& in = world().input();
    in.setAxis("Horizontal", steer);
    in.setKey(eng::Key::Space, false);
    in.setKey(eng::Key::Up, speed < desired);
    // Down drives backwards; while the vehicle still rolls forward it brakes hard.
    in.setKey(eng::Key::Down, speed > desired + kBrakeMargin && speed > kCreepSpeed);
}

// ---- Touch ----

float Autopilot::steerRange(float speed) const {
    auto* car = getComponent<CarControleScript>();
    return car ? vehicle::steerRange(speed, car->lowestSteerAtSpeed, car->lowSpeedSteerAngel, car->highSpeedSteerAngel)
               : fullSteerAngle;
}

void Autopilot::planLeg() {
    const auto& all = route_->waypoints;
    const int last = static_cast<int>(all.size()) - 1;

    // The drive comes in two legs, to the pick-up point and on from it; the truck stops at
    // the pick-up point, so it comes in straight and takes the bend there from rest.
    int from = 0, to = last;
    if (eng::GameObject* pick = world().findWithTag("Cube_Pick")) {
        eng::Vec3 at = flat(pick->transform().position());
        for (int i = 1; i <= last; ++i)
            if (glm::length(flat(all[i]) - at) < glm::length(flat(all[to]) - at)) to = i;
    } else {
        from = pickAt_;
    }
    pickAt_ = to < last ? to : 0;
    std::vector<eng::Vec3> wp;
    for (int i = from; i <= to; ++i)
        if (wp.empty() || glm::length(flat(all[i]) - wp.back()) > 0.5f) wp.push_back(flat(all[i]));
    if (wp.size() < 2) wp = {flat(transform().position()), flat(all[to])};

    // What the truck must keep clear of: the level's mines and road blocks.
    std::vector<Hazard> hazards;
    auto collect = [&](auto&& self, const eng::GameObject& o) -> void {
        for (const eng::GameObject* c : o.children()) {
            if (!c->activeInHierarchy()) continue;
            if (c->getComponent<Explosve_Mines>())
                hazards.push_back({flat(c->transform().position()), kMineRadius});
            else if (c->tag() == "GameOver")
                hazards.push_back({flat(c->transform().position()), kBlockRadius});
            self(self, *c);
        }
    };
    collect(collect, route_->gameObject());

    // Each stretch keeps to the side of the road that leaves most room to them: one stretch
    // at a time, moves of 0.25 m, 0.5 m, ... up to sideRoom either way are tried, nearest first.
    std::vector<float> offset(wp.size() - 1, 0.0f);
    auto path = [&](const std::vector<float>& o) { return rounded(shifted(wp, o), kBendShare, kBendRadius); };
    auto score = [&](const std::vector<float>& o) { return std::min(roomLeft(path(o), hazards), hazardRoom); };
    float best = score(offset);
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t j = 0; j < offset.size(); ++j)
            for (int k = 1; k <= 2 * static_cast<int>(sideRoom / 0.25f); ++k) {
                std::vector<float> o = offset;
                o[j] = 0.25f * static_cast<float>((k + 1) / 2) * (k % 2 ? 1.0f : -1.0f);
                if (float s = score(o); s > best + 0.02f) best = s, offset = o;
            }
    path_ = path(offset);
    pathAt_ = 0;
}

void Autopilot::driveByTouch(eng::Rigidbody& body) {
    releaseKeys();
    bool pickedUp = !world().findWithTag("Cube_Pick");
    if (path_.empty() || pickedUp != pickedUp_) {
        pickedUp_ = pickedUp;
        planLeg();
    }
    tiltAlongPath(body);
    // The touch truck drives on by itself: for the zone ahead it holds the Brake button down
    // whenever it runs faster than the speed that rolls it into the zone at zoneSpeed.
    const eng::GameObject* zone = nextZone();
    auto* touch = gameObject().getComponentInChildren<TochScript>();
    bool brake = false;
    if (zone && touch) {
        float d = glm::length(flat(zone->transform().position()) - flat(transform().position())) - kZoneReach;
        float arrive = std::sqrt(zoneSpeed * zoneSpeed + 2 * brakeDecel * std::max(d, 0.0f));
        brake = glm::length(body.velocity()) > arrive + kBrakeMargin;
    }
    if (brake) {
        const eng::Rect r = touch->buttonBrake.now();
        world().input().setPointer(eng::Gui::toScreen({r.x + r.width / 2, r.y + r.height / 2}), true);
    } else if (braking_) {
        world().input().setPointer(world().input().pointerPosition(), false);
    }
    braking_ = brake;
}

void Autopilot::driveRouteByTouch(eng::Rigidbody& body) {
    releaseKeys();
    if (path_.empty()) {
        // The whole route at once, every bend rounded as widely as the stretches beside it
        // allow: the vehicle cannot stop, so it takes the stops at speed.
        std::vector<eng::Vec3> wp;
        for (const eng::Vec3& p : route_->waypoints)
            if (wp.empty() || glm::length(flat(p) - wp.back()) > 0.5f) wp.push_back(flat(p));
        if (wp.size() < 2) wp.insert(wp.begin(), flat(transform().position()));
        path_ = rounded(wp, kBendShare, kBendRadius);
        pathAt_ = 0;
    }
    tiltAlongPath(body);
}

void Autopilot::tiltAlongPath(eng::Rigidbody& body) {
    eng::Vec3 pos = flat(transform().position());
    eng::Vec3 forward = flat(transform().forward());
    if (glm::length(forward) > 0) forward = glm::normalize(forward);
    float v = glm::length(body.velocity());
    OnPath on = locate(path_, pos, pathAt_);
    float bend = pursuit(pos, forward, pointAhead(path_, on, touchLookAhead + touchLookAheadTime * v));

    // The touch wheels turn by steerRange x tilt; that angle bends the truck's way by about
    // tan(angle) / steerBase.
    float range = steerRange(v);
    tilt_ = range > 0 ? std::clamp(std::atan(steerBase * bend) * kDeg / range, -1.0f, 1.0f) : 0.0f;
    tilting_ = true;
    world().input().setAcceleration(tiltOf(tilt_));
}
