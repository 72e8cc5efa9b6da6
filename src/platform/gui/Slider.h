// Slider: a bar filled from the left in proportion to its value between min and max (a
// health or progress bar), which the pointer can drag when interactable. The value is always
// kept within [min, max], whatever sets it; whole numbers round it.
#pragma once

#include "platform/gui/Widget.h"

namespace eng {

class Slider : public Widget {
    CONVOY_COMPONENT(Slider)
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    Color backgroundColor{0.15f, 0.15f, 0.15f, 0.85f};
    Color fillColor{0.3f, 0.75f, 0.35f, 1};

    float value() const;
    void setValue(float v);
    void setRange(float lo, float hi);
    // The filled fraction, 0 ... 1.
    float normalizedValue() const;

    void draw(DrawList& list, const Rect& rect) const override;
    bool handlesPresses() const override { return interactable; }
    void pointerDown(Vec2 p, const Rect& rect) override { pointerDrag(p, rect); }
    void pointerDrag(Vec2 p, const Rect& rect) override;

private:
    float clampValue(float v) const;
    float value_ = 0;
};

}  // namespace eng
