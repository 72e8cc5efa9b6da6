/*
 * Turns world positions into pixels on the square map and trims points and lines to that square.
 * The calculations share centre, half, range, player and yaw, so a caller sets those fields first.
 * toScreen may give a pixel outside the square; inside, clampToEdge and clip then settle whether
 * it is dropped, moved to the edge or cut.
 */
#include "ui/MapView.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
constexpr float kRad = 0.017453292f;
}  // namespace

eng::Vec2 MapView::toScreen(eng::Vec3 p) const {
    float dx = p.x - player.x, dz = p.z - player.z;
    float s = std::sin(yaw * kRad), c = std::cos(yaw * kRad);
    float across = dx * c - dz * s;  // along the player's right
    float ahead = dx * s + dz * c;   // along the player's forward
    // A range of 0 puts points on the centre instead of dividing by zero. With half 100 and range
    // 150, a point 75 metres ahead lands 50 pixels above the centre.
    float k = range > 0 ? half / range : 0;
    return eng::Vec2(centre.x + across * k, centre.y - ahead * k);
}

bool MapView::inside(eng::Vec2 p, float inset) const {
    float h = half - inset;
    return std::fabs(p.x - centre.x) <= h && std::fabs(p.y - centre.y) <= h;
}

eng::Vec2 MapView::clampToEdge(eng::Vec2 p, float inset) const {
    // An inset larger than half would give a negative width; the floor shrinks the rectangle to
    // the centre instead.
    float h = std::max(0.0f, half - inset);
    return clampToRect(p, centre, eng::Rect{centre.x - h, centre.y - h, 2 * h, 2 * h});
}

// Liang-Barsky against the square.
bool MapView::clip(eng::Vec2& a, eng::Vec2& b) const {
    float t0 = 0, t1 = 1;
    eng::Vec2 d = b - a;
    const float lo[2] = {centre.x - half, centre.y - half}, hi[2] = {centre.x + half, centre.y + half};
    for (int axis = 0; axis < 2; ++axis) {
        float p = axis == 0 ? a.x : a.y, dp = axis == 0 ? d.x : d.y;
        if (dp == 0) {
            if (p < lo[axis] || p > hi[axis]) return false;
            continue;
        }
        // Fractions of the segment at which it crosses the two sides: from x = -50 to 50 against
        // 0..200 they are 0.5 and 2.5, so the part from 0.5 to 1 stays.
        float ta = (lo[axis] - p) / dp, tb = (hi[axis] - p) / dp;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    // Both ends are measured from the original a, which the next line overwrites.
    eng::Vec2 start = a;
    a = start + d * t0;
    b = start + d * t1;
    return true;
}

float yawOf(eng::Vec3 forward) {
    if (forward.x == 0 && forward.z == 0) return 0;
    return std::atan2(forward.x, forward.z) / kRad;
}

eng::Vec2 clampToRect(eng::Vec2 p, eng::Vec2 from, const eng::Rect& box) {
    if (p.x >= box.x && p.x <= box.x + box.width && p.y >= box.y && p.y <= box.y + box.height) return p;
    eng::Vec2 d = p - from;
    // The smallest fraction wins, as the ray leaves through the nearest side: from (0, 0) in a box
    // of 100 each way, (200, 50) gets t = 0.5 and becomes (100, 25).
    float t = 1;
    if (d.x > 0) t = std::min(t, (box.x + box.width - from.x) / d.x);
    if (d.x < 0) t = std::min(t, (box.x - from.x) / d.x);
    if (d.y > 0) t = std::min(t, (box.y + box.height - from.y) / d.y);
    if (d.y < 0) t = std::min(t, (box.y - from.y) / d.y);
    return from + d * std::max(0.0f, t);
}

float screenAngle(eng::Vec2 d) { return std::atan2(d.x, -d.y) / kRad; }

}  // namespace ui
