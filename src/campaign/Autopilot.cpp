#include "campaign/Autopilot.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "campaign/LevelRoute.h"
#include "campaign/Play_Level.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"

CONVOY_REGISTER(Autopilot) {
    c.classValue("enabled", &Autopilot::enabled);
    c.field("lookAhead", &Autopilot::lookAhead);
    c.field("fullSteerAngle", &Autopilot::fullSteerAngle);
    c.field("sharpBend", &Autopilot::sharpBend);
    c.field("turnSpeed", &Autopilot::turnSpeed);
}

namespace {

eng::Vec3 flat(eng::Vec3 v) { return eng::Vec3(v.x, 0, v.z); }

// Signed angle (degrees) from a to b about the up axis; positive turns right.
float signedAngle(eng::Vec3 a, eng::Vec3 b) {
    float cross = a.z * b.x - a.x * b.z;
    float dot = a.x * b.x + a.z * b.z;
    return std::atan2(cross, dot) * 57.29578f;
}

}  // namespace

const LevelRoute* Autopilot::activeRoute() const {
    auto* level = getComponent<Play_Level>();
    if (!level) return nullptr;
    for (int n = 1; n <= 15; ++n) {
        auto* group = level->levelGroup(n);
        if (!group || !*group) continue;
        eng::GameObject& g = **group;
        if (!g.activeInHierarchy()) continue;
        if (auto* r = g.getComponent<LevelRoute>(); r && r->waypoints.size() >= 2) return r;
    }
    return nullptr;
}

void Autopilot::release() {
    eng::Input& in = world().input();
    in.setKey(eng::Key::Up, false);
    in.setKey(eng::Key::Space, false);
    in.setAxis("Horizontal", 0);
}

void Autopilot::onFrame() {
    if (!enabled) return;
    const LevelRoute* r = activeRoute();
    if (r != route_) {
        route_ = r;
        target_ = 1;
    }
    auto* body = getComponent<eng::Rigidbody>();
    if (!route_ || !body || body->constraints().bits != eng::RigidbodyConstraints::None) {
        release();  // no level, or the truck is held while the squad boards or leaves
        return;
    }
    const auto& wp = route_->waypoints;
    const int last = static_cast<int>(wp.size()) - 1;
    eng::Vec3 pos = flat(transform().position());

    // Drive to the next waypoint; one that is close or already behind is done.
    while (target_ < last) {
        eng::Vec3 a = flat(wp[target_ - 1]), b = flat(wp[target_]), c = flat(wp[target_ + 1]);
        bool close = glm::length(b - pos) < 3.0f;
        bool passed = glm::dot(pos - b, c - b) > 0 && glm::dot(pos - b, b - a) > 0;
        if (!close && !passed) break;
        ++target_;
    }

    // The aim point: lookAhead along the route from the truck's projection on its segment.
    eng::Vec3 a = flat(wp[target_ - 1]), b = flat(wp[target_]);
    eng::Vec3 seg = b - a;
    float segLen = glm::length(seg);
    float along = segLen > 0 ? std::clamp(glm::dot(pos - a, seg) / segLen, 0.0f, segLen) : 0.0f;
    float left = lookAhead;
    eng::Vec3 aim = b;
    for (int i = target_;; ++i) {
        eng::Vec3 from = i == target_ ? a + (segLen > 0 ? seg / segLen : seg) * along : flat(wp[i - 1]);
        eng::Vec3 to = flat(wp[i]);
        float len = glm::length(to - from);
        if (len >= left || i == last) {
            aim = len > 0 ? from + (to - from) * (std::min(left, len) / len) : to;
            if (i == last && len < left) aim = to + (len > 0 ? (to - from) / len : eng::Vec3(0)) * (left - len);
            break;
        }
        left -= len;
    }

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

    float speed = glm::dot(body->velocity(), glm::length(forward) > 0 ? glm::normalize(forward) : forward);
    eng::Input& in = world().input();
    in.setAxis("Horizontal", steer);
    in.setKey(eng::Key::Up, speed < desired);
    in.setKey(eng::Key::Space, speed > desired + 3);
}
