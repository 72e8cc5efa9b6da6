// Minimap: the HUD's top-down map in the screen's top-right corner, below the pause button.
//
// It draws the level from its own data, around the player's vehicle (state::findPlayer):
// the road of the level's live LevelRoute, the current target that the scene's TargetSource
// gives (kept on the map's edge when it lies beyond it), the other cars it names (a race's
// opponents), the route's end as a chequered square where it lies on the map (the finish, the
// drop-off, the line of a race's loop) and the player as an arrow. The map turns with the player (its forward up) or
// stays north up, by the "minimapNorthUp" setting; "minimap" 0 hides it. A small "N" on the
// rim shows where north lies.
//
// It is a few dozen filled quads and pictures in the GUI pass, no second view of the world:
// the road is cut to the map's square before it is drawn. Nothing is drawn while the game is
// frozen (time scale 0: a pause or result window is up) or without a player.
#pragma once

#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "state/LevelTarget.h"
#include "ui/MapView.h"

class LevelRoute;

class Minimap : public eng::Component {
    CONVOY_COMPONENT(Minimap)
public:
    float size = 220;   // the map's width and height in GUI pixels
    float right = 18;   // its distance from the screen's right edge
    float top = 112;    // its distance from the screen's top (clear of the pause button)
    float range = 140;  // metres from the map's middle to its edge
    float roadWidth = 7;  // the road's width on the map, in pixels
    const eng::Texture* arrowPicture = nullptr;  // the player (pointing up, turned with the heading)
    const eng::Texture* dotPicture = nullptr;    // the target and the other cars

    // The view of the last GUI pass (tests).
    const ui::MapView& view() const { return view_; }
    // Whether the last GUI pass drew the map.
    bool shown() const { return shown_; }
    // Whether it drew the route's end, and where (screen pixels).
    bool endShown() const { return endShown_; }
    eng::Vec2 endAt() const { return endAt_; }

private:
    void onGui() override;
    const LevelRoute* route();
    void drawRoad(const std::vector<eng::Vec3>& points);
    void drawEnd(eng::Vec3 end);

    state::TargetLookup lookup_;
    const LevelRoute* route_ = nullptr;
    const eng::World* routeWorld_ = nullptr;
    std::uint64_t routeVersion_ = 0;
    std::vector<eng::Vec3> rivals_;  // reused from pass to pass
    ui::MapView view_;
    bool shown_ = false;
    bool endShown_ = false;
    eng::Vec2 endAt_{0, 0};
};
