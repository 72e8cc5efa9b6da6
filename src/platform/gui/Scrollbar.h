// Scrollbar: a horizontal track with a handle; value 0 puts the handle at the left end, 1 at
// the right. The value is always kept within [0, 1]; the handle's size is a fraction of the
// track. Dragging the handle (or pressing the track) moves it.
#pragma once

#include "platform/gui/Widget.h"

namespace eng {

class Scrollbar : public Widget {
    CONVOY_COMPONENT(Scrollbar)
public:
    float handleSize = 0.2f;  // 0 ... 1 of the track
    bool interactable = true;
    Color trackColor{0.15f, 0.15f, 0.15f, 0.7f};
    Color handleColor{0.8f, 0.8f, 0.8f, 1};

    float value() const;
    void setValue(float v);

    void draw(DrawList& list, const Rect& rect) const override;
    bool handlesPresses() const override { return interactable; }
    void pointerDown(Vec2 p, const Rect& rect) override { pointerDrag(p, rect); }
    void pointerDrag(Vec2 p, const Rect& rect) override;

private:
    float value_ = 0;
};

}  // namespace eng
