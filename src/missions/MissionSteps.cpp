/*
 * Stateless helpers for the mission components: callers own the swing counters, object lists and
 * target records and pass them in.
 */
#include "missions/MissionSteps.h"

#include <cmath>

#include <fmt/format.h>


namespace missions {

eng::GameObject* otherWithTag(const eng::ContactInfo& info, std::string_view tag) {
    if (info.other && info.other->compareTag(tag)) return info.other;
    // Covers a collider on an untagged child object whose body carries the tag.
    if (info.otherBody && info.otherBody->gameObject().compareTag(tag)) return &info.otherBody->gameObject();
    return nullptr;
}

void setAllActive(const std::vector<ObjectRef>& objects, bool active) {
    for (const ObjectRef& o : objects) o->setActive(active);
}

std::string shortestText(float value) { return fmt::format("{}", value); }

std::string paddedWhole(double value, int digits) {
    long long whole = std::llround(value);
    // The sign is added after padding so that it takes none of the digits: -12 with 3 digits gives
    // "-012".
    std::string text = fmt::format("{:0{}d}", whole < 0 ? -whole : whole, digits);
    return whole < 0 ? "-" + text : text;
}

void swingStep(eng::Transform& transform, int& a, int& b, int turnPoint) {
    if (b == 0) {
        transform.rotate(eng::Vec3(0, 0, -0.3f));
        ++a;
        if (a >= turnPoint) b = 1;
    }
    // A second test, not an else: with a turn point of 230, the call that raises a to 230 also
    // steps back to 229, so the prop stands still for that frame.
    if (b == 1) {
        transform.rotate(eng::Vec3(0, 0, 0.3f));
        --a;
        if (a <= 12) b = 0;
    }
}

bool roadTarget(eng::World& world, int unlaid, state::LevelTarget& out) {
    if (unlaid < 0) return state::taggedTarget(world, "hhh", "road end", out);
    // The table has 12 tags, so an index of 12 or more yields no target.
    if (unlaid >= static_cast<int>(kRoadTags.size())) return false;
    return state::taggedTarget(world, kRoadTags[static_cast<std::size_t>(unlaid)], "marker", out);
}

}  // namespace missions
