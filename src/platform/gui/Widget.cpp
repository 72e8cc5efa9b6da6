/*
 * Computes widget rectangles from their placement fields and counts live widgets.
 */
#include "platform/gui/Widget.h"

#include "platform/core/World.h"

namespace eng {

namespace {
int gInstances = 0;
}

Widget::Widget() { ++gInstances; }
// Copies must count too, since the destructor counts down. A new field has to be added to this
// list, or copies get its default.
Widget::Widget(const Widget& o)
    : Component(o), anchorMin(o.anchorMin), anchorMax(o.anchorMax), pivot(o.pivot), position(o.position), size(o.size),
      takesPresses(o.takesPresses) {
    ++gInstances;
}
Widget::~Widget() { --gInstances; }
int Widget::instances() { return gInstances; }

Rect Widget::layout(const Rect& parent, float scale) const {
    Vec2 porigin(parent.x, parent.y), psize(parent.width, parent.height);
    Vec2 aMin = porigin + anchorMin * psize, aMax = porigin + anchorMax * psize;
    Vec2 s = (aMax - aMin) + size * scale;
    Vec2 pivotAt = aMin + (aMax - aMin) * pivot + position * scale;
    // In an 800x600 parent, the default centred 100x100 widget has its pivot at (400, 300) and its
    // corner at (350, 250).
    Vec2 o = pivotAt - pivot * s;
    return Rect{o.x, o.y, s.x, s.y};
}

Widget* widgetOf(const GameObject& o) {
    for (const GameObject* g = &o; g; g = g->parent())
        if (auto* w = g->getComponent<Widget>()) return w;
    return nullptr;
}

Rect Widget::screenRect() const {
    Vec2 screen = world().screenSize();
    Rect parent{0, 0, screen.x, screen.y};
    // The search starts at the parent object, since widgetOf() also checks the object it is given.
    if (GameObject* up = gameObject().parent())
        if (Widget* pw = widgetOf(*up)) parent = pw->screenRect();
    return layout(parent, world().uiScale());
}

}  // namespace eng
