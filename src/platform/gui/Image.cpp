/*
 * Puts one item in the draw list per draw() call, either the tinted picture or a rectangle.
 */
#include "platform/gui/Image.h"

namespace eng {

CONVOY_REGISTER(Image) {
    widgetFields(c);
    c.field("picture", &Image::picture);
    c.field("color", &Image::color);
}

void Image::draw(DrawList& list, const Rect& rect) const {
    if (picture) list.image(rect, picture, color);
    else list.rect(rect, color);
}

}  // namespace eng
