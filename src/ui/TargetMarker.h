// TargetMarker: the HUD's mark of the current target (the scene's TargetSource), with its
// distance in metres from the player's vehicle.
//
// Seen on the screen (in front of the drawing camera and within the marker's area), an arrow
// hangs over the target, pointing down at it, with the distance beside it. Off the screen, or
// behind the camera, an arrow on the area's edge points the way to it (a target behind shows
// at the bottom, on its side), the distance beside it. The area keeps `margin` pixels from
// the screen's sides, `topClear` from its top (the clocks and counters there) and
// `bottomClear` from its bottom, so that no mark covers the speedometer, the Brake button or
// the banner's strip; an edge arrow that would fall on the minimap of its object moves to the
// map's left. A mark (arrow or distance) that would overlap the widget of an active object of
// `clearOf` (the level's start panel) is not drawn, so that nothing covers the panel's text;
// it comes back once the panel goes or the mark moves off it. "targetMarker" 0 hides it;
// nothing is drawn while the game is frozen (time scale 0) or without a target.
#pragma once

#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "state/LevelTarget.h"

class TargetMarker : public eng::Component {
    CONVOY_COMPONENT(TargetMarker)
public:
    const eng::Texture* picture = nullptr;  // an arrow pointing up
    float size = 46;                        // the arrow's width and height in GUI pixels
    float margin = 70;                      // kept from the screen's left and right edges
    float topClear = 118;                   // kept from the screen's top edge
    float bottomClear = 310;                // kept from the screen's bottom edge
    float lift = 2.5f;                      // metres above the target's position that it marks
    std::vector<eng::Ref<eng::GameObject>> clearOf;  // widgets never drawn over while active

    // What the last GUI pass drew: whether a mark, where its arrow's middle was, whether it
    // was over the target (else on the edge), the distance and the arrow's angle (degrees,
    // clockwise from up). A mark kept off a widget of `clearOf` is not shown (keptOff());
    // `at()` and the rest tell where it would have been.
    bool shown() const { return shown_; }
    bool keptOff() const { return keptOff_; }
    eng::Vec2 at() const { return at_; }
    bool overTarget() const { return over_; }
    float distance() const { return distance_; }
    float angle() const { return angle_; }

private:
    void onGui() override;
    // Whether a rectangle (GUI pixels) overlaps an active widget of `clearOf`.
    bool overClearOf(const eng::Rect& r) const;

    state::TargetLookup lookup_;
    bool shown_ = false, over_ = false, keptOff_ = false;
    eng::Vec2 at_{0, 0};
    float distance_ = 0, angle_ = 0;
};
