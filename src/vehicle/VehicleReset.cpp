/*
 * Tracks the vehicle along a route flattened to the ground plane and, on request or after it has
 * been stuck long enough, moves it back to the tracked distance behind a fade. Each frame
 * findRoute fills line_ and at_ when the route changes, follow updates progress_ from them, and
 * then a running fade, the button or the stuck timer is handled, in that order. Reset only opens
 * the fade; place makes the move half way through, and endFade gives back the shared fade count
 * and the pause hold.
 */
#include "vehicle/VehicleReset.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "campaign/LevelRoute.h"
#include "missions/ParkingScrpt.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/Button.h"
#include "platform/gui/Gui.h"
#include "platform/gui/GuiSystem.h"
#include "platform/gui/LevelPause.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/sdk/physics/RaceCarController.h"

CONVOY_REGISTER(VehicleReset) {
    c.summary("Puts the player's vehicle back on the level's route (the scene's first live LevelRoute): at the route "
              "point where it left the road, never past it, clear of every trigger, on the ground facing along the "
              "route and at rest, behind a short fade. The \"Reset\" button (R, a pad's Back) asks for it; it comes "
              "by itself after the vehicle has been driven without moving, upside down, below the ground or off the "
              "world for stuckSeconds. Neither while the game holds the vehicle (time scale 0, frozen in place, a "
              "race countdown, parked in its bay) nor while a window covers the level or a fade runs.");
    c.field("roadHalfWidth", &VehicleReset::roadHalfWidth)
        .meaning("How far from the route, in metres, the vehicle still counts as on it.");
    c.field("stuckSeconds", &VehicleReset::stuckSeconds)
        .meaning("Scaled seconds that being stuck must last before the vehicle is put back by itself.");
    c.field("stuckSpeed", &VehicleReset::stuckSpeed)
        .meaning("Speed in m/s under which a driven vehicle counts as not moving.");
    c.field("fadeSeconds", &VehicleReset::fadeSeconds)
        .meaning("Unscaled seconds of the fade, out and back in; the vehicle moves half way through.");
    c.field("rideHeight", &VehicleReset::rideHeight)
        .meaning("Height in metres above its wheels' resting height at which the vehicle is put down.");
    c.field("worldFloor", &VehicleReset::worldFloor)
        .meaning("Height in metres below which the vehicle is off the world.");
    c.field("worldRadius", &VehicleReset::worldRadius)
        .meaning("Distance in metres from the route beyond which the vehicle is off the world (past the drawn "
                 "ground).");
    c.op("Reset", &VehicleReset::Reset);
}

namespace {

constexpr float kBehind = 30;   // how far back along the route the vehicle is looked for (m)
constexpr float kAhead = 3;     // how far ahead of where it can have driven to (m)
constexpr float kJump = 15;     // a move this far in one frame is the game's (m)
constexpr float kStep = 1;      // steps back from a trigger (m)
constexpr float kMargin = 0.5f; // room kept from a trigger (m)
constexpr float kLookAhead = 2;  // the vehicle faces the route this far on (m)

eng::Vec3 flat(eng::Vec3 v) { return {v.x, 0, v.z}; }

// The point of segment a-b nearest p, as a fraction of it.
float nearestOn(eng::Vec3 a, eng::Vec3 b, eng::Vec3 p) {
    eng::Vec3 d = b - a;
    float len2 = glm::dot(d, d);
    return len2 > 1e-9f ? std::clamp(glm::dot(p - a, d) / len2, 0.0f, 1.0f) : 0.0f;
}

template <class T> T* firstLive(eng::World& w) {
    T* found = nullptr;
    w.forEachActiveObject([&found](eng::GameObject& o) {
        if (found) return;
        for (auto& c : o.components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->enabled() && o.isLive()) {
                found = t;
                return;
            }
    });
    return found;
}

bool under(const eng::GameObject& o, const eng::GameObject& root) {
    return &o == &root || o.transform().isChildOf(root.transform());
}

}  // namespace

// Null when neither the object nor its children carry a rigid body; held then reports true, which
// keeps a reset from starting.
eng::Rigidbody* VehicleReset::body() const {
    if (auto* b = getComponent<eng::Rigidbody>()) return b;
    return gameObject().getComponentInChildren<eng::Rigidbody>();
}

const LevelRoute* VehicleReset::findRoute() {
    auto live = [](const LevelRoute* r) {
        return r && !r->isDestroyed() && r->enabled() && r->gameObject().isLive() && r->waypoints.size() >= 2;
    };
    if (LevelRoute* r = route_.get(); live(r)) return r;
    LevelRoute* found = nullptr;
    world().forEachActiveObject([&](eng::GameObject& o) {
        for (auto& c : o.components())
            if (auto* r = dynamic_cast<LevelRoute*>(c.get()); !found && live(r)) found = r;
    });
    // Everything measured on the old route goes with it. An empty line_ stops follow and place
    // when no route is left, and found_ = false makes follow search the whole of a new one.
    route_ = found;
    line_.clear();
    at_.clear();
    found_ = false;
    if (!found) return nullptr;
    float s = 0;
    // Distances leave out height: waypoints (0,5,0), (3,0,4) and (3,0,10) give 0, 5 and 11 in at_.
    // Entries of line_ and at_ share their index.
    for (const eng::Vec3& p : found->waypoints) {
        if (!line_.empty()) s += glm::length(flat(p) - line_.back());
        line_.push_back(flat(p));
        at_.push_back(s);
    }
    return found;
}

void VehicleReset::onStart() {
    if (eng::Rigidbody* b = body()) last_ = b->transform().position();
    for (auto* w : gameObject().getComponentsInChildren<eng::WheelCollider>()) wheels_.emplace_back(w);
    pause_ = firstLive<eng::LevelPause>(world());
    parking_ = firstLive<ParkingScrpt>(world());
    world().forEachActiveObject([this](eng::GameObject& o) {
        if (auto* t = o.getComponent<eng::TerrainCollider>()) ground_.emplace_back(t);
    });
}

// Looks for the nearest route point in a window around progress_. With progress_ 100 and a move of
// 0.5 m the window runs from 70 to 103.5, so a stretch of another lap close by is not picked up.
void VehicleReset::follow(const LevelRoute&) {
    eng::Rigidbody* b = body();
    if (!b || line_.size() < 2) return;
    eng::Vec3 pos = flat(b->transform().position());
    float moved = glm::length(pos - flat(last_));
    last_ = b->transform().position();
    bool anywhere = !found_ || moved > kJump;
    // The nearest point within [lo, hi]; anywhere on the route, the first stretch that passes
    // within the road's width (a lap's start, not the last lap's).
    float best = std::numeric_limits<float>::infinity(), bestAt = progress_;
    auto search = [&](float lo, float hi) {
        for (std::size_t i = 0; i + 1 < line_.size(); ++i) {
            float a = at_[i], len = at_[i + 1] - at_[i];
            if (at_[i + 1] < lo || a > hi || len <= 0) continue;
            // Cuts the segment to the window: for one from 90 to 110 and a window of 70 to 103.5,
            // t runs from 0 to 0.675, so a vehicle abreast of 108 counts as being at 103.5.
            float t0 = std::clamp((lo - a) / len, 0.0f, 1.0f), t1 = std::clamp((hi - a) / len, 0.0f, 1.0f);
            float t = std::clamp(nearestOn(line_[i], line_[i + 1], pos), t0, t1);
            float d = glm::length(line_[i] + (line_[i + 1] - line_[i]) * t - pos);
            if (d < best) best = d, bestAt = a + t * len;
            if (anywhere && d <= roadHalfWidth) return;
        }
    };
    float total = at_.back();
    if (anywhere) {
        search(0, total);
    } else {
        // On a closed route of 500 m with progress_ 499 and a move of 0.5 m, hi is 502.5. When the
        // first window has nothing within the road's width, the second search covers 0 to 2.5 and
        // the next lap begins.
        float hi = progress_ + moved + kAhead;
        search(progress_ - kBehind, hi);
        // A route that ends where it starts goes round again.
        if (best > roadHalfWidth && hi > total && glm::length(line_.front() - line_.back()) < roadHalfWidth)
            search(0, hi - total);
    }
    // Off the road progress_ stays where the vehicle left it; after a jump or on a new route the
    // nearest point is taken however far away it is.
    if (anywhere || best <= roadHalfWidth) progress_ = bestAt;
    found_ = true;
}

bool VehicleReset::held() const {
    if (world().time().timeScale == 0) return true;
    const eng::Rigidbody* b = body();
    if (!b) return true;
    if (b->isKinematic() || b->constraints().has(eng::RigidbodyConstraints::FreezePosition)) return true;
    if (auto* car = getComponent<RaceCarController>(); car && !car->enabled()) return true;
    if (const ParkingScrpt* parking = parking_.get(); parking && parking->gameObject().isLive() && parking->SliderInc)
        return true;
    return false;
}

bool VehicleReset::covered() const {
    if (world().time().timeScale == 0) return true;
    const eng::LevelPause* pause = pause_.get();
    if (!pause || !pause->gameObject().isLive()) return false;
    eng::Button* button = pause->pauseButton ? &*pause->pauseButton : pause->getComponent<eng::Button>();
    if (!button || !button->gameObject().isLive() || !button->enabled() || !button->interactable) return true;
    eng::Rect r = button->screenRect();
    // Asks what a press at the middle of the button would reach; if that is anything other than
    // the button, the level counts as covered.
    return eng::GuiSystem::pressTargetAt(world(), eng::Vec2(r.x + r.width / 2, r.y + r.height / 2)) != button;
}

bool VehicleReset::Reset() {
    // Refusing during a fade keeps this vehicle's share of fadingCount_ at one. findRoute has to
    // succeed first so that place has a line to work on.
    if (fade_ >= 0 || !findRoute() || held() || covered()) return false;
    fade_ = 0;
    placed_ = false;
    ++fadingCount_;
    pauseHold_.hold = eng::LevelPause::hold(world());
    return true;
}

bool VehicleReset::stuckNow(const eng::Rigidbody& b) const {
    eng::Vec3 pos = b.transform().position();
    if (pos.y < worldFloor) return true;
    if (line_.size() >= 2) {  // beyond the drawn world: far from the route
        float off = std::numeric_limits<float>::infinity();
        for (std::size_t i = 0; i + 1 < line_.size(); ++i) {
            eng::Vec3 q = line_[i] + (line_[i + 1] - line_[i]) * nearestOn(line_[i], line_[i + 1], flat(pos));
            off = std::min(off, glm::length(q - flat(pos)));
        }
        if (off > worldRadius) return true;
    }
    // The up axis has a y of 0.3 at a tilt of about 72.5 degrees; beyond that the vehicle counts
    // as tipped over.
    if (b.transform().up().y < 0.3f) return true;  // upside down or on its side
    // Torque of either sign counts, so pushing backwards against a wall is stuck too, while
    // standing still without torque is not.
    bool driven = false;
    for (const auto& ref : wheels_)
        if (const eng::WheelCollider* w = ref.get()) driven = driven || std::abs(w->motorTorque) > 1;
    if (driven && glm::length(b.velocity()) < stuckSpeed) return true;
    bool ground = false;
    for (const auto& ref : ground_) {
        const eng::TerrainCollider* t = ref.get();
        if (!t || !t->enabled() || !t->gameObject().isLive()) continue;
        ground = true;
        bool inside = false;
        eng::Vec3 q = t->closestPoint(pos, inside);
        if (inside && q.y - pos.y > 0.05f) return true;
    }
    if (!ground) {
        eng::RaycastHit hit;
        if (!eng::Physics::raycast(world(), pos + eng::kVec3Up * 2.0f, -eng::kVec3Up, 1000, -1, hit)) return true;
    }
    return false;
}

void VehicleReset::place() {
    eng::Rigidbody* b = body();
    // held is asked again because the game may have taken the vehicle during the first half of the
    // fade; the fade then runs out without a move.
    if (!b || line_.size() < 2 || held()) return;
    // The vehicle's footprint from its box colliders (local), with some room around it.
    float hw = 1, hl = 2, top = 1.5f;
    for (auto* box : gameObject().getComponents<eng::BoxCollider>()) {
        // Half extents reach to the farther side, since the test below is symmetric about the
        // origin: a box centred at x 0.5 and 2 wide gives 1.5, and 2 with the margin.
        hw = std::max(hw, std::abs(box->center.x) + box->size.x / 2);
        hl = std::max(hl, std::abs(box->center.z) + box->size.z / 2);
        top = std::max(top, box->center.y + box->size.y / 2);
    }
    hw += kMargin;
    hl += kMargin;
    std::vector<const eng::Collider*> triggers;
    world().forEachActiveObject([&](eng::GameObject& o) {
        if (!o.isLive() || under(o, gameObject())) return;
        for (auto& c : o.components())
            if (auto* col = dynamic_cast<eng::Collider*>(c.get()); col && col->isTrigger && col->enabled())
                triggers.push_back(col);
    });
    // With at_ 0, 5, 11 a distance of 5 is still in segment 0 and 6 is in segment 1. The index
    // stops at the last segment.
    auto segment = [&](float s) {
        std::size_t i = 0;
        while (i + 2 < line_.size() && (at_[i + 1] < s || at_[i + 1] <= at_[i])) ++i;
        return i;
    };
    // The route's point at s, and its direction a little further on: at a bend, the road
    // that comes next.
    auto pointAt = [&](float s, eng::Vec3& dir) {
        // With the same distances and s = 4 the point lies on the first segment, but 2 m on is 6,
        // so the direction is the second segment's.
        std::size_t i = segment(s), j = segment(std::min(s + kLookAhead, at_.back()));
        float len = at_[i + 1] - at_[i], next = at_[j + 1] - at_[j];
        float t = len > 0 ? std::clamp((s - at_[i]) / len, 0.0f, 1.0f) : 0.0f;
        dir = next > 0 ? (line_[j + 1] - line_[j]) / next : eng::kVec3Forward;
        return line_[i] + (line_[i + 1] - line_[i]) * t;
    };
    // Route points have y 0, so the ray covers heights from 50 down to -50. A miss, or a first hit
    // on the vehicle itself, gives height 0.
    auto groundAt = [&](eng::Vec3 p) {
        eng::RaycastHit hit;
        eng::Vec3 from = p + eng::kVec3Up * 50.0f;
        return eng::Physics::raycast(world(), from, -eng::kVec3Up, 100, -1, hit) && hit.rigidbody != b
                   ? hit.point.y
                   : 0.0f;
    };
    // The origin's height above the ground with the wheels at rest under the vehicle's weight,
    // so that it is put down on its wheels rather than dropped.
    float rest = 0;
    auto wheels = gameObject().getComponentsInChildren<eng::WheelCollider>();
    for (auto* w : wheels) {
        // c is how far the suspension is pressed in from full extension. For 1500 kg on four
        // wheels with spring 35000, D 0.2 and target 0.25, sag is about 0.105 and c 0.155; with
        // radius 0.4 and the mount 0.1 above the origin, rest is -0.1 + 0.4 + 0.045 = 0.345. The
        // largest value among the wheels is used.
        float D = std::max(0.0f, w->suspensionDistance);
        float sag = w->suspensionSpring.spring > 0
                        ? b->mass() * 9.81f / (static_cast<float>(wheels.size()) * w->suspensionSpring.spring)
                        : D;
        float c = std::clamp(w->suspensionSpring.targetPosition * D + sag, 0.0f, D);
        rest = std::max(rest, -b->transform().inverseTransformPoint(w->transform().position()).y + w->radius + D - c);
    }
    float s = std::clamp(progress_, 0.0f, at_.back());
    eng::Vec3 dir, spot;
    eng::Quat turn;
    // s falls by 1 m a round until the spot is clear; at the route's start the spot is taken even
    // if a trigger covers it, which ends the loop.
    for (;; s = std::max(0.0f, s - kStep)) {
        spot = pointAt(s, dir);
        spot.y = groundAt(spot) + rest + rideHeight;
        turn = eng::quatFromEuler({0, std::atan2(dir.x, dir.z) * 57.29578f, 0});
        bool clear = true;
        for (float x : {-hw, 0.0f, hw})
            for (float z : {-hl, 0.0f, hl})
                for (float y : {0.0f, top}) {
                    eng::Vec3 p = spot + turn * eng::Vec3(x, y, z);
                    for (const eng::Collider* t : triggers) {
                        bool inside = false;
                        t->closestPoint(p, inside);
                        clear = clear && !inside;
                    }
                }
        if (clear || s <= 0) break;
    }
    b->transform().setPositionAndRotation(spot, turn);
    if (auto* ph = world().physics()) ph->teleport(b->gameObject());
    b->setVelocity(eng::Vec3(0));
    b->setAngularVelocity(eng::Vec3(0));
    for (auto* w : gameObject().getComponentsInChildren<eng::WheelCollider>()) w->stopSpin();
    progress_ = s;
    // Without this the next follow could see the reset as a jump, search the whole route and land
    // on an earlier lap.
    last_ = spot;
    eng::Log::info(fmt::format("{}: put back on the route at {:.0f} m", gameObject().name(), s));
}

void VehicleReset::onFrame() {
    const LevelRoute* r = findRoute();
    if (r) follow(*r);
    if (fade_ >= 0) {
        fade_ += world().time().unscaledDeltaTime;
        // Tested before the end of the fade, so a frame longer than the whole fade still places
        // the vehicle. With 0.6 s the move comes at 0.3 s.
        if (!placed_ && fade_ >= fadeSeconds / 2) {
            placed_ = true;
            place();
        }
        if (fade_ >= fadeSeconds) endFade();
        return;
    }
    if (world().input().getButtonDown("Reset")) {
        Reset();
        return;
    }
    eng::Rigidbody* b = body();
    // covered() asks the GUI's hit-testing, which allocates: only while stuck.
    if (!r || !b || held() || !stuckNow(*b) || covered()) {
        // One free frame starts the count again. The causes share the timer: 2 s blocked and then
        // 2 s tipped over make 4.
        stuckFor_ = 0;
        return;
    }
    stuckFor_ += world().time().deltaTime;
    if (stuckFor_ >= stuckSeconds && Reset()) stuckFor_ = 0;
}

void VehicleReset::onGui() {
    if (fade_ < 0) return;
    // With fadeSeconds 0.6 the black is 0.5 at 0.15 s, full at 0.3 s and 0.5 again at 0.45 s. The
    // lower bound keeps a fadeSeconds of 0 from dividing by zero.
    float half = std::max(1e-3f, fadeSeconds / 2);
    float a = fade_ < half ? fade_ / half : 1 - (fade_ - half) / half;
    eng::Gui::fill({0, 0, eng::Gui::screenWidth(), eng::Gui::screenHeight()}, {0, 0, 0, std::clamp(a, 0.0f, 1.0f)});
}

void VehicleReset::endFade() {
    // Lowers the count once per fade, though the fade's end, disabling and destruction all come
    // here.
    if (fade_ < 0) return;
    fade_ = -1;
    --fadingCount_;
    pauseHold_.hold = {};
}

// A vehicle that goes away during its fade must give back its share, or fading() would stay true
// for all vehicles.
void VehicleReset::onDisabled() { endFade(); }
void VehicleReset::onDestroyed() { endFade(); }
