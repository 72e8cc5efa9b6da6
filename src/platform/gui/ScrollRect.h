// ScrollRect: a horizontal scroll view. Its content (a widget on another object, usually a
// child, wider than the view) slides left as the position goes from 0 (left edge shown) to 1
// (right edge shown); the position is always kept within [0, 1]. A scrollbar, if given,
// follows the position and drives it; dragging inside the view scrolls too.
#pragma once

#include "platform/core/Ref.h"
#include "platform/gui/Scrollbar.h"
#include "platform/gui/Widget.h"

namespace eng {

class ScrollRect : public Widget {
    CONVOY_COMPONENT(ScrollRect)
public:
    ScrollRect() { takesPresses = true; }
    Ref<GameObject> content;
    Ref<Scrollbar> scrollbar;
    Color color{0, 0, 0, 0};

    float horizontalPosition() const;
    void setHorizontalPosition(float v);
    // Slides the content so that `target` (a rectangle on the screen, inside the content)
    // lies inside the view's rectangle `view`, as far as it can.
    void scrollToShow(const Rect& target, const Rect& view);

    void draw(DrawList& list, const Rect& rect) const override;
    bool handlesPresses() const override { return true; }
    void pointerDown(Vec2 p, const Rect& rect) override;
    void pointerDrag(Vec2 p, const Rect& rect) override;
    void beforeChildren(const Rect& rect) override;

private:
    float contentOverflow(const Rect& view) const;
    float position_ = 0;
    float lastScrollbar_ = -1;
    Vec2 dragFrom_{0, 0};
    float dragStartPos_ = 0;
};

}  // namespace eng
