/*
 * Stores a value, limits it to the range through clampValue() on both writing and reading, and
 * shows it as a filled fraction. Reading has to limit it too, because the registered fields can
 * change the value or either end of the range without going through the setters.
 */
#include "platform/gui/Slider.h"

#include <algorithm>
#include <cmath>

namespace eng {

CONVOY_REGISTER(Slider) {
    c.summary("A bar filled from the left in proportion to its value between minValue and maxValue: a health or "
              "progress bar, or a setting the pointer drags when interactable. The value always stays within its "
              "range.");
    widgetFields(c);
    c.field("minValue", &Slider::minValue)
        .meaning("The value of an empty bar.");
    c.field("maxValue", &Slider::maxValue)
        .meaning("The value of a full bar.");
    c.field("value", &Slider::value_)
        .meaning("The value shown; kept within minValue and maxValue.");
    c.field("wholeNumbers", &Slider::wholeNumbers)
        .meaning("Rounds the value to whole numbers (a count, a level).");
    c.field("interactable", &Slider::interactable)
        .meaning("Whether the pointer can drag it.");
    c.field("backgroundColor", &Slider::backgroundColor)
        .meaning("Colour of the empty part.");
    c.field("fillColor", &Slider::fillColor)
        .meaning("Colour of the filled part.");
    c.op("setValue", &Slider::setValue);
}

float Slider::clampValue(float v) const {
    // The ends may be given in either order; std::clamp needs them sorted.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // Infinity also lands on the lower end, not the upper one.
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::clamp(std::round(v), std::ceil(lo), std::floor(hi));
    return v;
}

float Slider::value() const { return clampValue(value_); }
void Slider::setValue(float v) { value_ = clampValue(v); }
void Slider::setRange(float lo, float hi) {
    // The new ends go in first because clampValue() reads them. The cut is stored: 8 in a range of
    // 0 to 10 becomes 5 under 0 to 5, and stays 5 if the range widens again.
    minValue = lo;
    maxValue = hi;
    value_ = clampValue(value_);
}

float Slider::normalizedValue() const {
    // The span keeps its sign, so a reversed range fills properly: from 10 to 0, a value of 2.5
    // gives -7.5 / -10 = 0.75. Equal ends show an empty bar.
    float span = maxValue - minValue;
    return span == 0 ? 0.0f : std::clamp((value() - minValue) / span, 0.0f, 1.0f);
}

void Slider::draw(DrawList& list, const Rect& rect) const {
    list.rect(rect, backgroundColor, GuiMatrix(1), 4);
    Rect fill = rect;
    fill.width *= normalizedValue();
    if (fill.width > 0) list.rect(fill, fillColor, GuiMatrix(1), 4);
}

void Slider::pointerDrag(Vec2 p, const Rect& rect) {
    if (!interactable || rect.width <= 0) return;
    float t = std::clamp((p.x - rect.x) / rect.width, 0.0f, 1.0f);
    // A press a quarter of the way along a range of 10 to 20 gives 12.5, which setValue() rounds
    // to 13 when wholeNumbers is on.
    setValue(minValue + (maxValue - minValue) * t);
}

}  // namespace eng
