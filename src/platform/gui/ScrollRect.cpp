/*
 * Keeps one scroll position and applies it to the content in beforeChildren(), before the content
 * is placed. Dragging, scrollToShow() and setHorizontalPosition() change only that number, so the
 * content moves at the next pass. The same pass settles the position with the scrollbar, so either
 * side can drive the other.
 */
#include "platform/gui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"

namespace eng {

CONVOY_REGISTER(ScrollRect) {
    c.summary("A horizontal scroll view: its content, usually a child wider than the view, slides left as the "
              "position goes from 0 (its left edge shown) to 1 (its right edge shown). Dragging inside the view "
              "scrolls; a scrollbar, when given, follows the position and drives it.");
    widgetFields(c);
    c.field("content", &ScrollRect::content)
        .meaning("The widget's object that slides: its rectangle is wider than the view.");
    c.field("scrollbar", &ScrollRect::scrollbar)
        .meaning("A Scrollbar that shows and sets the position; empty: none.");
    c.field("horizontalPosition", &ScrollRect::position_)
        .meaning("Where the view starts: 0 the content's left edge, 1 its right edge.");
    c.field("color", &ScrollRect::color)
        .meaning("Colour of the view's background; transparent for none.");
    c.op("setHorizontalPosition", &ScrollRect::setHorizontalPosition);
}

// The registered field is bound to the raw member and can bypass the setter, so reading clamps
// again; NaN or infinity reads as 0.
float ScrollRect::horizontalPosition() const { return std::isfinite(position_) ? std::clamp(position_, 0.0f, 1.0f) : 0.0f; }
void ScrollRect::setHorizontalPosition(float v) { position_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

float ScrollRect::contentOverflow(const Rect& view) const {
    if (!content) return 0;
    Widget* w = content->getComponent<Widget>();
    if (!w) return 0;
    // In screen pixels, hence the scale: a size of 1000 at scale 1.5 in a view 900 wide overflows
    // by 600. Content no wider than the view gives 0, which callers must check before dividing.
    return std::max(0.0f, w->size.x * world().uiScale() - view.width);
}

void ScrollRect::scrollToShow(const Rect& target, const Rect& view) {
    float over = contentOverflow(view);
    if (over <= 0) return;
    float shift = 0;
    // The left edge is checked first, so a target sticking out on both sides is aligned by its
    // left edge. With an overflow of 600, a target 150 past the right edge moves the position by
    // 150 / 600 = 0.25.
    if (target.x < view.x) shift = target.x - view.x;
    else if (target.x + target.width > view.x + view.width) shift = target.x + target.width - (view.x + view.width);
    if (shift != 0) setHorizontalPosition(horizontalPosition() + shift / over);
}

void ScrollRect::beforeChildren(const Rect& rect) {
    if (scrollbar) {
        float sv = scrollbar->value();
        // A scrollbar value that differs from the last pass means someone moved the bar, so the
        // view follows it; otherwise the bar is set from the position. The initial -1 makes the
        // first pass keep the view's own starting position.
        if (lastScrollbar_ >= 0 && sv != lastScrollbar_) setHorizontalPosition(sv);
        scrollbar->setValue(horizontalPosition());
        lastScrollbar_ = scrollbar->value();
    }
    if (!content) return;
    if (Widget* w = content->getComponent<Widget>()) {
        // The content is pinned by its left edge to the view's left edge, then slid left.
        w->anchorMin = w->anchorMax = Vec2(0, w->anchorMin.y);
        w->pivot.x = 0;
        // Layout multiplies positions by the scale, so the screen distance is divided by it first:
        // position 0.5 with an overflow of 600 at scale 1.5 gives -200, which is 300 pixels on the
        // screen.
        w->position.x = -horizontalPosition() * contentOverflow(rect) / world().uiScale();  // laid out scaled
    }
}

void ScrollRect::draw(DrawList& list, const Rect& rect) const {
    if (color.a > 0) list.rect(rect, color);
}

void ScrollRect::pointerDown(Vec2 p, const Rect&) {
    dragFrom_ = p;
    dragStartPos_ = horizontalPosition();
}

void ScrollRect::pointerDrag(Vec2 p, const Rect& rect) {
    float over = contentOverflow(rect);
    if (over <= 0) return;
    // Measured from where the press began, so repeated drag events do not add up. The minus makes
    // the content follow the pointer: 150 pixels to the left with an overflow of 600 adds 0.25.
    setHorizontalPosition(dragStartPos_ - (p.x - dragFrom_.x) / over);
}

}  // namespace eng
