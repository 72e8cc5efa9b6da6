/*
 * Turns a press and its release into one run of a bound operation, and draws the look that goes
 * with it. pointerDown records the press in pressed_, draw reads it to pick the tint, and
 * pointerUp clears it and decides whether click runs.
 */
#include "platform/gui/Button.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace eng {

CONVOY_REGISTER(Button) {
    c.summary("A clickable picture (or a rounded rectangle) that runs its bound operation when clicked: a press "
              "that lands on it and is released over it again. Its caption is usually a Text on a child object; not "
              "interactable, it swallows presses and does nothing.");
    widgetFields(c);
    c.field("onClick", &Button::onClick)
        .meaning("What a click does: {\"object\", \"component\", \"op\", \"args\"} calls that component's operation, or "
                 "GameObject.SetActive shows or hides an object.");
    c.field("interactable", &Button::interactable)
        .meaning("Whether it answers clicks; off, it is drawn and takes presses but does nothing.");
    c.field("picture", &Button::picture)
        .meaning("The button's picture, stretched over its rectangle; empty: a rounded rectangle of its colour.");
    c.field("color", &Button::color)
        .meaning("Tint of the picture (or colour of the rectangle) while it is not pressed.");
    c.field("pressedColor", &Button::pressedColor)
        .meaning("Tint while a press holds it.");
}

// Does not look at interactable: a direct call runs the operation even on a button that ignores
// presses. pointerUp makes that check for real clicks.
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
    bool wasPressed = pressed_;
    // Cleared before click, so the operation already sees pressed() as false; a release outside
    // the button ends the press too.
    pressed_ = false;
    // interactable is read again because it may have been switched off during the press.
    if (wasPressed && over && interactable) click();
}

}  // namespace eng
