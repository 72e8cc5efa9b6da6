/*
 * Draws the panel's background as one item, the colour tinting the picture or filling the plain
 * rectangle.
 */
#include "platform/gui/Panel.h"

namespace eng {

CONVOY_REGISTER(Panel) {
    widgetFields(c);
    c.field("color", &Panel::color);
    c.field("picture", &Panel::picture);
}

void Panel::draw(DrawList& list, const Rect& rect) const {
    if (picture) list.image(rect, picture, color);
    else list.rect(rect, color, GuiMatrix(1), 6);
}

}  // namespace eng
