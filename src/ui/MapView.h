// MapView: the projection of the HUD's top-down map, and the screen geometry that the
// minimap and the target marker share.
//
// The map is a square of the screen, 2 * half pixels across, around `centre`, showing `range`
// metres from its middle to its edge around the player. North up, the world's +x runs right
// and +z up; turning, the player's forward runs up and its right runs right, so the world
// turns by the player's yaw (a positive yaw turns right, seen from above).
#pragma once

#include "platform/core/Math.h"

namespace ui {

struct MapView {
    eng::Vec2 centre{0, 0};  // screen pixels (y down): where the player is drawn
    float half = 100;        // pixels from the middle to the edge
    float range = 150;       // metres from the middle to the edge
    eng::Vec3 player{0};     // the player's world position
    float yaw = 0;           // degrees the map turns by: the player's yaw, 0 north up

    // The screen point of a world point (its height is ignored).
    eng::Vec2 toScreen(eng::Vec3 p) const;
    // Whether a screen point lies in the map's square, shrunk by `inset` pixels.
    bool inside(eng::Vec2 p, float inset = 0) const;
    // The screen point moved along the ray from the centre onto the square shrunk by `inset`,
    // when it lies outside it; unchanged inside.
    eng::Vec2 clampToEdge(eng::Vec2 p, float inset = 0) const;
    // Cuts the segment a-b (screen) to the square; false when none of it lies inside.
    bool clip(eng::Vec2& a, eng::Vec2& b) const;
};

// The yaw of a forward direction, in degrees: 0 along +z, 90 along +x.
float yawOf(eng::Vec3 forward);

// A point moved along the ray from `from` onto the rectangle `box` (its border), when it
// lies outside it; unchanged inside.
eng::Vec2 clampToRect(eng::Vec2 p, eng::Vec2 from, const eng::Rect& box);

// The angle (degrees, clockwise on the screen, 0 pointing up) of a screen direction.
float screenAngle(eng::Vec2 direction);

}  // namespace ui
