/*
 * Converts between a value and the handle's place on the track. Drawing and dragging use the same
 * handle width, so the two mappings agree.
 */
#include "platform/gui/Scrollbar.h"

#include <algorithm>
#include <cmath>

namespace eng {

CONVOY_REGISTER(Scrollbar) {
    widgetFields(c);
    c.field("value", &Scrollbar::value_);
    c.field("handleSize", &Scrollbar::handleSize).range(0, 1);
    c.field("interactable", &Scrollbar::interactable);
    c.field("trackColor", &Scrollbar::trackColor);
    c.field("handleColor", &Scrollbar::handleColor);
    c.op("setValue", &Scrollbar::setValue);
}

namespace {
// Finiteness is tested first because std::clamp would let NaN through.
float clamp01Finite(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

float Scrollbar::value() const { return clamp01Finite(value_); }
void Scrollbar::setValue(float v) { value_ = clamp01Finite(v); }

void Scrollbar::draw(DrawList& list, const Rect& rect) const {
    list.rect(rect, trackColor, GuiMatrix(1), 4);
    float hs = std::clamp(handleSize, 0.0f, 1.0f) * rect.width;
    // A track of 200 with handleSize 0.2 has a handle of 40; value 0.5 puts it 80 from the left.
    Rect h{rect.x + (rect.width - hs) * value(), rect.y, hs, rect.height};
    list.rect(h, handleColor, GuiMatrix(1), 4);
}

void Scrollbar::pointerDrag(Vec2 p, const Rect& rect) {
    if (!interactable) return;
    float hs = std::clamp(handleSize, 0.0f, 1.0f) * rect.width;
    float travel = rect.width - hs;
    // Half the handle is subtracted to centre it under the pointer.
    setValue(travel <= 0 ? 0.0f : (p.x - rect.x - hs / 2) / travel);
}

}  // namespace eng
