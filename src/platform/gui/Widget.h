// Widget: the placement and hit-testing shared by the screen-space UI components (Panel,
// Image, Text, Button, Slider, Scrollbar, ScrollRect).
//
// Placement, in pixels from the top-left, relative to the nearest ancestor object that has a
// widget (else the screen):
//   anchorMin, anchorMax  fractions of the parent's rectangle (0,0 top-left, 1,1 bottom-right);
//                         equal anchors pin a point, different ones stretch between them
//   size                  added to the anchors' span (the whole size when they are equal)
//   pivot                 the point of the widget (fractions of its own size) placed at the anchor
//   position              offset of the pivot from the anchor
// Sizes and offsets are GUI pixels (of the 1280x720 reference screen): on any screen they are
// multiplied by the world's uiScale(), so the layout keeps its proportions (text sizes too).
// Widgets draw in scene order over the world (later on top). A press goes to the topmost
// enabled widget on a live object that takes presses and contains the point; if neither it
// nor an ancestor handles presses (a button, slider, scrollbar or scroll view), the press is
// swallowed there, so an active lock picture over a level button keeps it from firing, while
// an inactive one does not. All of this runs in the GUI pass, also at time scale 0.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/gui/DrawList.h"

namespace eng {

class Widget : public Component {
public:
    Widget();
    Widget(const Widget& other);
    ~Widget() override;

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0, 0};
    Vec2 size{100, 100};
    bool takesPresses = true;

    // The rectangle inside a parent rectangle, with sizes and offsets multiplied by `scale`.
    Rect layout(const Rect& parent, float scale = 1.0f) const;
    // The widget's rectangle on the screen now.
    Rect screenRect() const;

    // Draws the widget into the frame's list.
    virtual void draw(DrawList& list, const Rect& rect) const = 0;
    // Pointer events for widgets that handle presses (the default ignores them).
    virtual bool handlesPresses() const { return false; }
    virtual void pointerDown(Vec2 p, const Rect& rect) { (void)p, (void)rect; }
    virtual void pointerDrag(Vec2 p, const Rect& rect) { (void)p, (void)rect; }
    // Released over this widget (a click) or elsewhere.
    virtual void pointerUp(Vec2 p, const Rect& rect, bool over) { (void)p, (void)rect, (void)over; }
    // Called once per pass before the widgets below it are placed (a scroll view moves its content).
    virtual void beforeChildren(const Rect& rect) { (void)rect; }

    static int instances();
};

// The nearest object at or above `o` with a widget, and its widget.
Widget* widgetOf(const GameObject& o);

// Registers the placement fields of a widget class; call first in its CONVOY_REGISTER body.
template <class T> void widgetFields(ClassBuilder<T>& c) {
    c.template field<Vec2>("anchorMin", &T::anchorMin)
        .meaning("The top-left anchor, as fractions of the parent's rectangle (x from the left, y from the top); equal "
                 "anchors pin a point (docs/scene-format.md, Widget layout).");
    c.template field<Vec2>("anchorMax", &T::anchorMax)
        .meaning("The bottom-right anchor, as fractions of the parent's rectangle; different from anchorMin, the "
                 "widget stretches between them.");
    c.template field<Vec2>("pivot", &T::pivot)
        .meaning("The point of the widget, as fractions of its own size from its top-left, that sits at the anchor.");
    c.template field<Vec2>("position", &T::position)
        .meaning("The pivot's offset from the anchor, in pixels (y grows downward).");
    c.template field<Vec2>("size", &T::size)
        .meaning("Width and height in pixels, added to the span between the anchors (with equal anchors, the whole "
                 "size).");
    c.template field<bool>("takesPresses", &T::takesPresses)
        .meaning("Whether a press on it stops here instead of going to what lies under it.");
}

}  // namespace eng
