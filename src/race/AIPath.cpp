/*
 * Draws a debug line through the points of a path in the GUI pass. Each pair of neighbouring
 * points is projected to screen pixels with the drawing camera's matrices and joined by small
 * squares. One static switch turns the view on or off for all paths at once.
 */
#include "race/AIPath.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/DrawList.h"
#include "platform/gui/Gui.h"
#include "platform/gui/GuiSystem.h"
#include "platform/render/Camera.h"

bool AIPath::showPaths = false;

CONVOY_REGISTER(AIPath) {
    c.summary("A debug view of a path: while the path view is on (the class-level value AIPath.showPaths, toggled "
              "by a key of the desktop game) it draws a line between consecutive points of path over the picture.");
    c.field("path", &AIPath::path)
        .meaning("The points to join, in order.");
    c.field("rayColor", &AIPath::rayColor)
        .meaning("Colour of the lines.");
    c.classValue("showPaths", &AIPath::showPaths);
}

namespace {

// A world point in screen pixels from the top-left, or nothing behind the camera.
std::optional<eng::Vec2> project(const eng::Mat4& viewProj, eng::Vec3 p, float w, float h) {
    glm::vec4 clip = viewProj * glm::vec4(p, 1.0f);
    // At or behind the camera plane the division by w would blow up or mirror the point.
    if (clip.w <= 0.01f) return std::nullopt;
    float x = clip.x / clip.w, y = clip.y / clip.w;
    // Maps -1 ... 1 to pixels and flips y, as screen y runs down: on 800 x 600, the point (0.5,
    // 0.5) lands at (600, 150).
    return eng::Vec2((x * 0.5f + 0.5f) * w, (0.5f - y * 0.5f) * h);
}

}  // namespace

void AIPath::onGui() {
    if (!showPaths || path.size() < 2) return;
    eng::Camera* camera = eng::Camera::drawing(world());
    eng::GuiSystem* gui = eng::GuiSystem::of(world());
    if (!camera || !gui || !gui->immediate().list) return;
    float w = eng::Gui::screenWidth(), h = eng::Gui::screenHeight();
    if (w <= 0 || h <= 0) return;
    eng::Mat4 viewProj = camera->projectionMatrix(w / h) * camera->viewMatrix();
    eng::DrawList& list = *gui->immediate().list;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        if (!path[i] || !path[i + 1]) continue;
        auto a = project(viewProj, path[i]->position(), w, h);
        auto b = project(viewProj, path[i + 1]->position(), w, h);
        // A segment with one end behind the camera is dropped whole, not clipped.
        if (!a || !b) continue;
        // A line of small squares, one every 4 pixels.
        float length = glm::length(*b - *a);
        // A length of 100 pixels gives 25 steps and 26 squares. The lower bound prevents a
        // division by zero for points that coincide; the upper one limits the work for ends far
        // off screen, where the squares then lie further apart.
        int dots = std::clamp(static_cast<int>(length / 4.0f), 1, 2000);
        for (int d = 0; d <= dots; ++d) {
            eng::Vec2 p = *a + (*b - *a) * (static_cast<float>(d) / static_cast<float>(dots));
            list.rect(eng::Rect{p.x - 1.5f, p.y - 1.5f, 3, 3}, rayColor);
        }
    }
}
