/*
 * Works out the mark anew in each onGui() from the level's target, the camera and the screen size.
 * After the early exits the target is projected and one of two layouts chosen, over the target or
 * on the edge. Each sets at_, angle_ and the label's rectangle, which overClearOf() can still
 * reject before the shared drawing at the end.
 */
#include "ui/TargetMarker.h"

#include <cmath>
#include <cstdio>

#include <glm/geometric.hpp>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/gui/Widget.h"
#include "platform/render/Camera.h"
#include "state/GameState.h"
#include "state/Settings.h"
#include "ui/MapView.h"
#include "ui/Minimap.h"
#include "ui/NavigationStyle.h"

CONVOY_REGISTER(TargetMarker) {
    c.summary("The HUD's mark of the current target that the level's classes name: an arrow over the target with "
              "its distance in metres while it is on the screen, else an arrow on the screen's edge pointing the "
              "way, clear of the speedometer and the Brake button; switched off by the player's setting.");
    c.field("picture", &TargetMarker::picture).meaning("The arrow, a picture pointing up.");
    c.field("size", &TargetMarker::size).meaning("The arrow's width and height in GUI pixels.");
    c.field("margin", &TargetMarker::margin).meaning("GUI pixels kept clear of the screen's left and right edges.");
    c.field("topClear", &TargetMarker::topClear)
        .meaning("GUI pixels kept clear of the screen's top edge (the clocks and counters there).");
    c.field("bottomClear", &TargetMarker::bottomClear)
        .meaning("GUI pixels kept clear of the screen's bottom edge (the speedometer, the Brake button, a banner).");
    c.field("lift", &TargetMarker::lift).meaning("Metres above the target's position that the arrow marks.");
    c.field("clearOf", &TargetMarker::clearOf)
        .meaning("Objects with a widget (the level's start panel) that the mark never covers: while one is active, a "
                 "mark whose arrow or distance would overlap its rectangle is not drawn.");
}

bool TargetMarker::overClearOf(const eng::Rect& r) const {
    // The widget's rectangle is divided by the UI scale to match r, which is in GUI pixels: at
    // scale 2, an x of 200 becomes 100.
    float scale = world().uiScale();
    for (const auto& o : clearOf) {
        if (!o || !o->activeInHierarchy()) continue;
        const eng::Widget* w = o->getComponent<eng::Widget>();
        if (!w || !w->enabled()) continue;
        eng::Rect s = w->screenRect();
        eng::Rect p{s.x / scale, s.y / scale, s.width / scale, s.height / scale};
        // Strict comparisons, so rectangles that merely share an edge do not overlap.
        if (r.x < p.x + p.width && p.x < r.x + r.width && r.y < p.y + p.height && p.y < r.y + r.height) return true;
    }
    return false;
}

void TargetMarker::onGui() {
    // Cleared ahead of the early returns, so a pass that draws nothing leaves both false.
    shown_ = keptOff_ = false;
    const eng::PrefStore& prefs = world().prefs();
    if (state::Settings::getInt(prefs, state::keys::targetMarker) != 1 || world().time().timeScale == 0) return;
    lookup_.refresh(world());
    state::LevelTarget target;
    if (!lookup_.source || !lookup_.source->currentTarget(target)) return;
    eng::Camera* camera = eng::Camera::drawing(world());
    if (!camera) return;

    float sw = eng::Gui::screenWidth(), sh = eng::Gui::screenHeight();
    eng::Vec3 point = target.position + eng::Vec3(0, lift, 0);
    eng::Vec3 from = lookup_.player ? lookup_.player->transform().position() : camera->transform().position();
    // Measured over the ground: 3 m in x and 4 m in z give 5 m, whatever the heights and lift.
    distance_ = glm::length(eng::Vec2(point.x - from.x, point.z - from.z));

    // Camera space in the renderer's convention: x right, y up, looking along -z.
    eng::Vec4 v = camera->viewMatrix() * eng::Vec4(point, 1);
    eng::Vec4 c = camera->projectionMatrix(sh > 0 ? sw / sh : 1) * v;
    eng::Rect area{margin, topClear, std::max(0.0f, sw - 2 * margin), std::max(0.0f, sh - topClear - bottomClear)};
    eng::Vec2 centre(area.x + area.width / 2, area.y + area.height / 2);
    // Only a point beyond the near plane is projected; behind the camera, dividing by w would
    // mirror it. The test of w also keeps that division away from zero.
    bool ahead = v.z < -camera->nearClipPlane && c.w > 1e-6f;
    eng::Vec2 onScreen(0, 0);
    // Maps -1 to 1 onto the screen with y flipped, as GUI y grows downward: (0, 0) lands in the
    // middle, (1, 1) in the top right corner.
    if (ahead) onScreen = eng::Vec2((c.x / c.w * 0.5f + 0.5f) * sw, (0.5f - c.y / c.w * 0.5f) * sh);
    // Over the target, the arrow hangs above it, kept below the area's top (a far target near
    // the horizon may lie under the clocks).
    over_ = ahead && onScreen.x >= area.x && onScreen.x <= area.x + area.width && onScreen.y >= 0 &&
            onScreen.y <= area.y + area.height;

    char text[24];
    std::snprintf(text, sizeof text, "%d m", static_cast<int>(std::lround(distance_)));
    eng::Rect label;
    if (over_) {
        angle_ = 180;
        // With size 40 and a target at y 300 the centre is at 280, so the arrow's lower edge meets
        // the target, unless the area's top pushes it down.
        at_ = eng::Vec2(onScreen.x, std::max(onScreen.y - size / 2, area.y + size / 2));
        label = eng::Rect{at_.x + size / 2 + 2, at_.y - 14, 100, 28};
        if (label.x + label.width > sw - margin) label.x = at_.x - size / 2 - 2 - label.width;
    } else {
        // The way to it: across and up on the screen; behind the camera, down on its side.
        eng::Vec2 d = ahead ? onScreen - centre : eng::Vec2(v.x, std::fabs(v.y) + std::fabs(v.x) + 1e-3f);
        // A zero d would make len 0 in the division below, so it counts as straight down.
        if (d.x == 0 && d.y == 0) d = eng::Vec2(0, 1);
        angle_ = ui::screenAngle(d);
        // Width plus height exceeds any distance inside the area, so the point lies outside and
        // clampToRect() has to bring it back to the edge.
        float reach = area.width + area.height;
        float len = std::sqrt(d.x * d.x + d.y * d.y);
        eng::Rect edge{area.x, area.y + size / 2, area.width, std::max(0.0f, area.height - size / 2)};
        at_ = ui::clampToRect(centre + d * (reach / len), centre, edge);
        // Off the minimap: to its left.
        if (const Minimap* map = getComponent<Minimap>(); map && map->shown()) {
            const ui::MapView& m = map->view();
            // Half the arrow plus 6 pixels: at size 40 the centre keeps 26 from the map's square.
            float pad = size / 2 + 6;
            if (at_.x > m.centre.x - m.half - pad && at_.y < m.centre.y + m.half + pad) at_.x = m.centre.x - m.half - pad;
        }
        // The distance sits inward of the arrow, toward the middle.
        eng::Vec2 in = centre - at_;
        float inLen = std::sqrt(in.x * in.x + in.y * in.y);
        eng::Vec2 off = inLen > 0 ? in * ((size * 0.5f + 22) / inLen) : eng::Vec2(0, 0);
        label = eng::Rect{at_.x + off.x - 50, at_.y + off.y - 14, 100, 28};
    }
    // Tested on the final positions, after every shift; one overlap drops arrow and distance
    // together.
    keptOff_ = overClearOf(label) || overClearOf(eng::Rect{at_.x - size / 2, at_.y - size / 2, size, size});
    if (keptOff_) return;
    shown_ = true;

    eng::Gui::setColor(nav::kPanelDeep);
    eng::Gui::fillRect(label, 14);
    eng::Gui::setColor(eng::Color{1, 1, 1, 1});
    eng::Gui::label(label, text, nav::smallCentred());
    eng::Gui::setColor(nav::kTarget);
    // Set after the panel and the text are drawn, so that they stay upright.
    eng::Gui::rotateAroundPivot(angle_, at_);
    eng::Gui::drawTexture(eng::Rect{at_.x - size / 2, at_.y - size / 2, size, size}, picture);
    // Back to the identity, or the rotation would carry over to later drawing.
    eng::Gui::setMatrix(eng::GuiMatrix(1));
}
