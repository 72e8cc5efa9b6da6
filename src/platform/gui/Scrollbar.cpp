/*
 * Holds a value from 0 to 1 and converts it to a handle place in draw() and back from the pointer
 * in pointerDrag(). Both use the same handle length, so they must change together.
 */
#include "platform/gui/Scrollbar.h"

#include <algorithm>
#include <cmath>

namespace eng {

CONVOY_REGISTER(Scrollbar) {
    c.summary("A horizontal track with a handle, dragged (or pressed on the track) to move its value from 0 (handle "
              "at the left end) to 1 (at the right); a ScrollRect follows it.");
    widgetFields(c);
    c.field("value", &Scrollbar::value_)
        .meaning("Position of the handle, from 0 (left) to 1 (right).");
    c.field("handleSize", &Scrollbar::handleSize).range(0, 1)
        .meaning("Length of the handle as a fraction of the track.");
    c.field("interactable", &Scrollbar::interactable)
        .meaning("Whether the pointer can move it.");
    c.field("trackColor", &Scrollbar::trackColor)
        .meaning("Colour of the track.");
    c.field("handleColor", &Scrollbar::handleColor)
        .meaning("Colour of the handle.");
    c.op("setValue", &Scrollbar::setValue);
}

namespace {
// The finite check is needed because std::clamp lets NaN through.
float clamp01Finite(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

float Scrollbar::value() const { return clamp01Finite(value_); }
void Scrollbar::setValue(float v) { value_ = clamp01Finite(v); }

void Scrollbar::draw(DrawList& list, const Rect& rect) const {
    list.rect(rect, trackColor, GuiMatrix(1), 4);
    float hs = std::clamp(handleSize, 0.0f, 1.0f) * rect.width;
    // The handle travels over the track less its own length: on a track of 200 with a handle of
    // 40, value 0.5 puts it 80 from the left.
    Rect h{rect.x + (rect.width - hs) * value(), rect.y, hs, rect.height};
    list.rect(h, handleColor, GuiMatrix(1), 4);
}

void Scrollbar::pointerDrag(Vec2 p, const Rect& rect) {
    if (!interactable) return;
    float hs = std::clamp(handleSize, 0.0f, 1.0f) * rect.width;
    float travel = rect.width - hs;
    // Centres the handle on the pointer: 100 into that track gives (100 - 20) / 160 = 0.5. A
    // handle as long as the track has no travel, so the value becomes 0 instead of dividing by
    // zero.
    setValue(travel <= 0 ? 0.0f : (p.x - rect.x - hs / 2) / travel);
}

}  // namespace eng
