/*
 * Draws the map anew in each GUI pass from the player's position and heading. onGui first fills
 * view_, and the later steps all project through it, so nothing may be drawn before that. The
 * order of drawing is the stacking order: panel, road, route end, rivals, target, arrow, the north
 * mark and the rim. lookup_ supplies the player and the target source, while route() keeps the
 * found LevelRoute between passes.
 */
#include "ui/Minimap.h"

#include <cmath>

#include "campaign/LevelRoute.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "state/GameState.h"
#include "state/Settings.h"
#include "ui/NavigationStyle.h"

CONVOY_REGISTER(Minimap) {
    c.summary("The HUD's top-down map in the top-right corner: the level's road (its LevelRoute), the current "
              "target (the pick-up, drop-off, marker, gate, parking bay or finish that the level's classes name), "
              "the other cars of a race, the route's end (chequered) and the player's arrow, turning with the "
              "player or north up by the player's setting; drawn with a few pictures and quads in the GUI pass.");
    c.field("size", &Minimap::size).meaning("The map's width and height in GUI pixels.");
    c.field("right", &Minimap::right).meaning("Its distance in GUI pixels from the screen's right edge.");
    c.field("top", &Minimap::top).meaning("Its distance in GUI pixels from the screen's top edge.");
    c.field("range", &Minimap::range).meaning("Metres of the level from the map's middle to its edge.");
    c.field("roadWidth", &Minimap::roadWidth).meaning("The road's width on the map in GUI pixels.");
    c.field("arrowPicture", &Minimap::arrowPicture)
        .meaning("The player's arrow, a picture pointing up that is turned with the heading.");
    c.field("dotPicture", &Minimap::dotPicture).meaning("The dot drawn for the target and for other cars.");
}

// Searches the world only when the world or its live version differs from the remembered one. A
// search that finds nothing is remembered too, so a level without a route is not searched again in
// each pass.
const LevelRoute* Minimap::route() {
    if (routeWorld_ != &world() || routeVersion_ != world().liveVersion()) {
        routeWorld_ = &world();
        routeVersion_ = world().liveVersion();
        route_ = world().findComponent<LevelRoute>();
    }
    return route_;
}

// Each pair of neighbouring waypoints becomes one rectangle. Fewer than two points draw nothing.
void Minimap::drawRoad(const std::vector<eng::Vec3>& points) {
    const float w = roadWidth;
    for (std::size_t i = 1; i < points.size(); ++i) {
        eng::Vec2 a = view_.toScreen(points[i - 1]), b = view_.toScreen(points[i]);
        if (!view_.clip(a, b)) continue;
        eng::Vec2 d = b - a;
        float length = std::sqrt(d.x * d.x + d.y * d.y);
        // A piece this short has no useful direction and would hardly show; the skip also leaves
        // out its joint.
        if (length < 0.5f) continue;
        eng::Vec2 mid = (a + b) * 0.5f;
        // The rectangle is built upright and turned about its middle. A piece from (100, 100) to
        // (140, 100) has angle 90, so a 7 x 40 rectangle centred on (120, 100) ends up lying flat.
        eng::Gui::rotateAroundPivot(ui::screenAngle(d), mid);
        eng::Gui::fillRect(eng::Rect{mid.x - w / 2, mid.y - length / 2, w, length});
        // The identity matrix must be back before the joint, which is placed in plain screen
        // pixels, and before whatever is drawn next.
        eng::Gui::setMatrix(eng::GuiMatrix(1));
        // A round joint where the road bends.
        if (view_.inside(b, w / 2) && i + 1 < points.size())
            eng::Gui::fillRect(eng::Rect{b.x - w / 2, b.y - w / 2, w, w}, w / 2);
    }
}

// A 2 x 2 chequer, upright on the screen, where it lies wholly on the map.
void Minimap::drawEnd(eng::Vec3 end) {
    const float s = 6;
    const eng::Vec2 at = view_.toScreen(end);
    // The dark backing reaches s + 1 = 7 pixels from the middle, so an inset of 8 keeps all of it
    // on the map with a pixel to spare.
    if (!view_.inside(at, s + 2)) return;
    endShown_ = true;
    endAt_ = at;
    eng::Gui::setColor(nav::kFinishDark);
    // The dark square lies under everything; the two light quads cover its upper left and lower
    // right, and the rest shows through as the dark chequers and a one-pixel border.
    eng::Gui::fillRect(eng::Rect{at.x - s - 1, at.y - s - 1, 2 * s + 2, 2 * s + 2});
    eng::Gui::setColor(nav::kFinish);
    eng::Gui::fillRect(eng::Rect{at.x - s, at.y - s, s, s});
    eng::Gui::fillRect(eng::Rect{at.x, at.y, s, s});
}

void Minimap::onGui() {
    // Cleared ahead of the early returns, so a pass that draws nothing does not report the
    // previous pass's map or route end.
    shown_ = false;
    endShown_ = false;
    const eng::PrefStore& prefs = world().prefs();
    if (state::Settings::getInt(prefs, state::keys::minimap) != 1 || world().time().timeScale == 0) return;
    lookup_.refresh(world());
    if (!lookup_.player) return;
    const eng::Transform& player = lookup_.player->transform();
    float heading = ui::yawOf(player.forward());
    bool northUp = state::Settings::getInt(prefs, state::keys::minimapNorthUp) == 1;

    float sw = eng::Gui::screenWidth();
    float half = size / 2;
    // With the default size 220, right 18 and top 112 on a screen 1920 wide, the centre is (1792,
    // 222).
    view_.centre = eng::Vec2(sw - right - half, top + half);
    view_.half = half;
    view_.range = range;
    view_.player = player.position();
    view_.yaw = northUp ? 0 : heading;
    shown_ = true;

    eng::Rect box{view_.centre.x - half, view_.centre.y - half, size, size};
    eng::Gui::setColor(nav::kPanel);
    eng::Gui::fillRect(box, nav::kRounding);
    if (const LevelRoute* r = route()) {
        eng::Gui::setColor(nav::kRoad);
        drawRoad(r->waypoints);
        if (!r->waypoints.empty()) drawEnd(r->waypoints.back());
    }

    // Emptied even without a source, so no cars of an earlier pass stay on the map.
    rivals_.clear();
    state::LevelTarget target;
    bool hasTarget = false;
    if (lookup_.source) {
        hasTarget = lookup_.source->currentTarget(target);
        lookup_.source->rivals(rivals_);
    }
    // Half of the target's 18-pixel picture, so the dot stays whole when it is held at the edge.
    // Rivals use the same inset but are dropped beyond it.
    const float inset = 9;
    for (eng::Vec3 p : rivals_) {
        eng::Vec2 at = view_.toScreen(p);
        if (!view_.inside(at, inset)) continue;
        eng::Gui::setColor(nav::kRival);
        eng::Gui::drawTexture(eng::Rect{at.x - 7, at.y - 7, 14, 14}, dotPicture);
    }
    if (hasTarget) {
        eng::Vec2 at = view_.clampToEdge(view_.toScreen(target.position), inset);
        eng::Gui::setColor(nav::kTarget);
        eng::Gui::drawTexture(eng::Rect{at.x - 9, at.y - 9, 18, 18}, dotPicture);
    }
    eng::Gui::setColor(nav::kPlayer);
    // Only the north-up map turns the arrow; otherwise the world has already been turned by the
    // heading and forward is up.
    if (northUp) eng::Gui::rotateAroundPivot(heading, view_.centre);
    eng::Gui::drawTexture(eng::Rect{view_.centre.x - 11, view_.centre.y - 11, 22, 22}, arrowPicture);
    eng::Gui::setMatrix(eng::GuiMatrix(1));

    {
        // A point four ranges north lands four halves from the centre, beyond even the corners, so
        // the clamp puts the letter on the border at any yaw. With yaw 90 and half 110 it lies 440
        // pixels to the left and is pulled in to 98.
        eng::Vec2 north = view_.toScreen(view_.player + eng::Vec3(0, 0, 4 * range)) - view_.centre;
        eng::Vec2 at = view_.clampToEdge(view_.centre + north, 12);
        eng::Gui::setColor(nav::kPanelDeep);
        eng::Gui::fillRect(eng::Rect{at.x - 10, at.y - 10, 20, 20}, 10);
        eng::Gui::setColor(eng::Color{1, 1, 1, 1});
        eng::Gui::label(eng::Rect{at.x - 12, at.y - 12, 24, 24}, "N", nav::smallCentred());
    }
    // Drawn last, so that road pieces running up to the border do not cover the rim.
    eng::Gui::setColor(nav::kRim);
    eng::Gui::frameRect(box, 2, nav::kRounding);
}
