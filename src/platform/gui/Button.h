// Button: a picture (or a rounded rectangle) that runs its bound operation when clicked: a
// press that lands on it (it, or a widget on an object below it, is the topmost under the
// pointer) and is released over it again. Not interactable, it swallows presses and does
// nothing. Its caption is usually a Text on a child object.
#pragma once

#include "platform/core/Fields.h"
#include "platform/gui/Widget.h"

namespace eng {

class Button : public Widget {
    CONVOY_COMPONENT(Button)
public:
    OpBinding onClick;
    bool interactable = true;
    const Texture* picture = nullptr;
    Color color{0.85f, 0.85f, 0.85f, 1};
    Color pressedColor{0.6f, 0.6f, 0.6f, 1};

    // Runs the bound operation now (as a click would); false when nothing is bound or it is gone.
    bool click();
    bool pressed() const { return pressed_; }

    void draw(DrawList& list, const Rect& rect) const override;
    bool handlesPresses() const override { return true; }
    void pointerDown(Vec2 p, const Rect& rect) override;
    void pointerUp(Vec2 p, const Rect& rect, bool over) override;

private:
    bool pressed_ = false;
};

}  // namespace eng
