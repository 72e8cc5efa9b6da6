/*
 * Turns a press and release on a widget into one call of its bound operation. pointerDown records
 * the press, draw shows it in the colour, and pointerUp ends it and decides on the click.
 */
#include "platform/gui/Button.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace eng {

CONVOY_REGISTER(Button) {
    widgetFields(c);
    c.field("onClick", &Button::onClick);
    c.field("interactable", &Button::interactable);
    c.field("picture", &Button::picture);
    c.field("color", &Button::color);
    c.field("pressedColor", &Button::pressedColor);
}

bool Button::click() {
    if (!onClick) return false;
    bool ok = false;
    world().guarded(*this, [&] { ok = onClick.invoke(); });
    return ok;
}

void Button::draw(DrawList& list, const Rect& rect) const {
    Color c = pressed_ ? pressedColor : color;
    if (!interactable) c.a *= 0.5f;
    if (picture) list.image(rect, picture, c);
    else list.rect(rect, c, GuiMatrix(1), 8);
}

void Button::pointerDown(Vec2, const Rect&) { pressed_ = interactable; }

void Button::pointerUp(Vec2, const Rect&, bool over) {
    // Cleared before click, so the bound operation sees the button released.
    bool wasPressed = pressed_;
    pressed_ = false;
    if (wasPressed && over && interactable) click();
}

}  // namespace eng
