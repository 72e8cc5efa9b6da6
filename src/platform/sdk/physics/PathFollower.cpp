/*
 * Turns the positions of a group's active children into a closed table of curve samples with a
 * running length at each, then moves a car along it frame by frame. The motion hangs on one
 * number, the distance along the curve: each frame changes the speed, adds the metres moved, and
 * reads position and heading back from the table. BuildPath must have succeeded before that; until
 * then onFrame does nothing and pointAt answers with the car's own position. The steering of the
 * front wheels and the slowing for bends both come from comparing curve headings further ahead.
 */
#include "platform/sdk/physics/PathFollower.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

CONVOY_REGISTER(PathFollower) {
    c.summary("Drives a car along a prepared path (an opponent): a smooth closed curve through the positions of the "
              "active children of pathGroup, in order. While enabled, each frame it moves the car along the curve "
              "at up to maxSpeed, slowing for bends ahead, sets it on the ground below and spins its wheel meshes; "
              "its body is made kinematic so that it pushes other cars without being pushed off. Disabled, the car "
              "stands.");
    c.field("pathGroup", &PathFollower::pathGroup)
        .meaning("The object whose active children, in order, are the path's points.");
    c.field("maxSpeed", &PathFollower::maxSpeed)
        .meaning("Top speed on the straight, in m/s.");
    c.field("cornerSpeed", &PathFollower::cornerSpeed)
        .meaning("Speed in m/s at a bend of fullBendAngle or sharper.");
    c.field("fullBendAngle", &PathFollower::fullBendAngle)
        .meaning("How sharp a bend, in degrees over lookAhead, brings the car down to cornerSpeed.");
    c.field("acceleration", &PathFollower::acceleration)
        .meaning("How fast it speeds up and brakes, in m/s².");
    c.field("lookAhead", &PathFollower::lookAhead)
        .meaning("How far ahead along the curve, in metres, it looks for bends.");
    c.field("startDistance", &PathFollower::startDistance)
        .meaning("Where along the curve, in metres, the car starts; below 0: where it stands.");
    c.field("rideHeight", &PathFollower::rideHeight)
        .meaning("Height of the car's origin above the ground, in metres.");
    c.field("wheelRadius", &PathFollower::wheelRadius)
        .meaning("Radius of its wheel meshes, for their spin.");
    c.field("laneOffset", &PathFollower::laneOffset)
        .meaning("Metres to the right of the curve it drives (for cars side by side).");
    c.field("groundMask", &PathFollower::groundMask)
        .meaning("The layers the ground below the curve is on, as bits (bit n for layer n); put the car itself on "
                 "another.");
    c.field("wheels", &PathFollower::wheels)
        .meaning("The wheel meshes that spin with the distance driven.");
    c.field("frontWheels", &PathFollower::frontWheels)
        .meaning("The wheel meshes that also turn into bends.");
    c.op("BuildPath", &PathFollower::BuildPath);
}

namespace {

constexpr int kSamplesPerSegment = 16;

// A centripetal Catmull-Rom point between p1 and p2 at t in [0, 1].
eng::Vec3 catmullRom(eng::Vec3 p0, eng::Vec3 p1, eng::Vec3 p2, eng::Vec3 p3, float t) {
    // Knots are spaced by the square root of the distance between points. The floor of 1e-4 keeps
    // coincident points 0.01 apart, so the divisions below never meet a zero gap.
    auto knot = [](float ti, eng::Vec3 a, eng::Vec3 b) { return ti + std::sqrt(std::max(glm::length(b - a), 1e-4f)); };
    float t0 = 0, t1 = knot(t0, p0, p1), t2 = knot(t1, p1, p2), t3 = knot(t2, p2, p3);
    // Maps t onto the middle knot interval: t = 0 gives exactly p1 and t = 1 gives p2, so
    // neighbouring segments join.
    float u = t1 + (t2 - t1) * t;
    eng::Vec3 a1 = (t1 - u) / (t1 - t0) * p0 + (u - t0) / (t1 - t0) * p1;
    eng::Vec3 a2 = (t2 - u) / (t2 - t1) * p1 + (u - t1) / (t2 - t1) * p2;
    eng::Vec3 a3 = (t3 - u) / (t3 - t2) * p2 + (u - t2) / (t3 - t2) * p3;
    eng::Vec3 b1 = (t2 - u) / (t2 - t0) * a1 + (u - t0) / (t2 - t0) * a2;
    eng::Vec3 b2 = (t3 - u) / (t3 - t1) * a2 + (u - t1) / (t3 - t1) * a3;
    return (t2 - u) / (t2 - t1) * b1 + (u - t1) / (t2 - t1) * b2;
}

}  // namespace

void PathFollower::BuildPath() {
    // The old curve is dropped first, so that every early return leaves the follower unbuilt
    // instead of on a stale path.
    samples_.clear();
    lengths_.clear();
    length_ = 0;
    built_ = false;
    if (!pathGroup) return;
    std::vector<eng::Vec3> points;
    for (std::size_t i = 0; i < pathGroup->childCount(); ++i) {
        eng::Transform& t = pathGroup->child(i);
        if (t.gameObject().activeInHierarchy()) points.push_back(t.position());
    }
    std::size_t n = points.size();
    if (n < 2) return;
    for (std::size_t i = 0; i < n; ++i) {
        // Indices wrap round the loop; adding n before subtracting 1 keeps the unsigned index from
        // underflowing at i = 0. With two points the curve runs out and back.
        eng::Vec3 p0 = points[(i + n - 1) % n], p1 = points[i], p2 = points[(i + 1) % n], p3 = points[(i + 2) % n];
        // k stops short of t = 1 because the next segment's first sample is that point. Four
        // points give 64 samples, plus the closing one.
        for (int k = 0; k < kSamplesPerSegment; ++k)
            samples_.push_back(catmullRom(p0, p1, p2, p3, static_cast<float>(k) / kSamplesPerSegment));
    }
    samples_.push_back(samples_.front());  // closed
    lengths_.push_back(0);
    // Keeps lengths_ the same size as samples_ and never decreasing, which the binary search in
    // pointAt relies on.
    for (std::size_t i = 1; i < samples_.size(); ++i) lengths_.push_back(lengths_.back() + glm::length(samples_[i] - samples_[i - 1]));
    length_ = lengths_.back();
    built_ = length_ > 0;
}

float PathFollower::wrap(float s) const {
    if (length_ <= 0) return 0;
    // fmod keeps the sign of s, so a negative distance is moved up by one lap: on a 100 m curve,
    // -0.5 becomes 99.5.
    s = std::fmod(s, length_);
    return s < 0 ? s + length_ : s;
}

eng::Vec3 PathFollower::pointAt(float s) const {
    if (!built_) return transform().position();
    s = wrap(s);
    // Finds the first running length beyond s; the piece before it holds the point. With lengths
    // 0, 2, 5 and s = 3, i is 2 and t is 1/3. The clamp keeps both i - 1 and i valid at the ends
    // of the table.
    auto it = std::upper_bound(lengths_.begin(), lengths_.end(), s);
    std::size_t i = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(it - lengths_.begin(), 1, static_cast<std::ptrdiff_t>(lengths_.size()) - 1));
    float seg = lengths_[i] - lengths_[i - 1];
    float t = seg > 0 ? (s - lengths_[i - 1]) / seg : 0.0f;
    return samples_[i - 1] + (samples_[i] - samples_[i - 1]) * t;
}

eng::Vec3 PathFollower::tangentAt(float s) const {
    // Takes the direction across one metre centred on s; pointAt wraps both ends, so it also works
    // across the start of the lap.
    eng::Vec3 d = pointAt(s + 0.5f) - pointAt(s - 0.5f);
    float l = glm::length(d);
    return l > 0 ? d / l : transform().forward();
}

float PathFollower::targetSpeedAt(float s) const {
    eng::Vec3 a = tangentAt(s);
    float bend = 0;
    // Keeps the sharpest heading change found at 2.5 m intervals, not the sum, so opposite bends
    // don't add up.
    for (float d = 2.5f; d <= lookAhead; d += 2.5f) {
        eng::Vec3 b = tangentAt(s + d);
        float ha = std::atan2(a.x, a.z), hb = std::atan2(b.x, b.z);
        // remainder takes the short way round: headings of 170 and -170 degrees differ by 20, not
        // 340.
        float turn = std::fabs(std::remainder(hb - ha, 6.2831853f));
        bend = std::max(bend, glm::degrees(turn));
    }
    float t = fullBendAngle > 0 ? std::clamp(bend / fullBendAngle, 0.0f, 1.0f) : 0.0f;
    // With maxSpeed 30, cornerSpeed 14 and fullBendAngle 60, a 30 degree bend gives t = 0.5 and 22
    // m/s.
    return maxSpeed + (cornerSpeed - maxSpeed) * t;
}

float PathFollower::nearestDistance(eng::Vec3 p) const {
    float best = 0, bestD = 1e30f;
    // Projects p onto each piece in the ground plane; on a tie the earlier piece wins. Writing i +
    // 1 keeps an empty table from underflowing, and the result is then 0.
    for (std::size_t i = 0; i + 1 < samples_.size(); ++i) {
        eng::Vec3 a = samples_[i], b = samples_[i + 1];
        eng::Vec2 ab(b.x - a.x, b.z - a.z), ap(p.x - a.x, p.z - a.z);
        float l2 = glm::dot(ab, ab);
        float t = l2 > 0 ? std::clamp(glm::dot(ap, ab) / l2, 0.0f, 1.0f) : 0.0f;
        float d = glm::length(ap - ab * t);
        if (d < bestD) {
            bestD = d;
            best = lengths_[i] + (lengths_[i + 1] - lengths_[i]) * t;
        }
    }
    return wrap(best);
}

void PathFollower::onStart() {
    // The table must exist before the start distance is worked out, since both nearestDistance and
    // wrap read it.
    BuildPath();
    if (auto* body = getComponent<eng::Rigidbody>()) body->setKinematic(true);
    distance_ = startDistance < 0 ? nearestDistance(transform().position()) : wrap(startDistance);
    travelled_ = 0;
}

void PathFollower::onFrame() {
    if (!built_) return;
    float dt = static_cast<float>(world().time().deltaTime);
    if (dt <= 0) return;
    float target = targetSpeedAt(distance_);
    float dv = acceleration * dt;
    // Speed changes by at most acceleration times dt: 8 m/s² over 0.02 s allows 0.16 m/s.
    speed_ += std::clamp(target - speed_, -dv, dv);
    float moved = speed_ * dt;
    distance_ = wrap(distance_ + moved);
    travelled_ += moved;

    eng::Vec3 fwd = tangentAt(distance_);
    eng::Vec3 p = pointAt(distance_) + eng::Vec3(fwd.z, 0, -fwd.x) * laneOffset;
    eng::RaycastHit hit;
    // The ray starts 3 m above the curve point and reaches 9 m below it; on a miss the car keeps
    // the curve's own height.
    if (eng::Physics::raycast(world(), p + eng::Vec3(0, 3, 0), eng::Vec3(0, -1, 0), 12.0f, groundMask, hit)) p.y = hit.point.y;
    p.y += rideHeight;
    // Only the heading is taken from the tangent, so the car stays level on slopes.
    float yaw = std::atan2(fwd.x, fwd.z);
    eng::Quat q = glm::angleAxis(yaw, eng::Vec3(0, 1, 0));
    if (auto* body = getComponent<eng::Rigidbody>()) {
        body->movePosition(p);
        body->moveRotation(q);
    }
    transform().setPositionAndRotation(p, q);

    // Arc length over radius gives the angle: 0.7 m on a 0.35 m wheel is 2 radians, about 115
    // degrees.
    float spin = wheelRadius > 0 ? glm::degrees(moved / wheelRadius) : 0.0f;
    for (auto& w : wheels)
        if (w) w->rotate(eng::Vec3(spin, 0, 0));
    eng::Vec3 ahead = tangentAt(distance_ + 4.0f);
    float steer = glm::degrees(std::remainder(std::atan2(ahead.x, ahead.z) - yaw, 6.2831853f));
    for (auto& w : frontWheels)
        if (w) {
            // Only the y angle is replaced. This loop adds no spin, so a front wheel must also be
            // in wheels to roll.
            eng::Vec3 e = w->localEulerAngles();
            w->setLocalEulerAngles(eng::Vec3(e.x, std::clamp(steer, -30.0f, 30.0f), e.z));
        }
}
