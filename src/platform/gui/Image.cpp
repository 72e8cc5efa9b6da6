/*
 * Exposes the picture widget's fields to scenes and draws it in one call to the draw list: a plain
 * rectangle when `picture` is null, otherwise the picture where placePicture puts it.
 */
#include "platform/gui/Image.h"

namespace eng {

CONVOY_REGISTER(Image) {
    c.summary("A picture stretched over the widget's rectangle, tinted by a colour; without a picture, a plain "
              "rectangle of that colour (a lock over a level button, a backdrop).");
    widgetFields(c);
    c.field("picture", &Image::picture)
        .meaning("The picture (\"textures/lock.png\"); empty: a plain rectangle.");
    c.field("color", &Image::color)
        .meaning("Tint of the picture, or the rectangle's colour; alpha below 1 lets what is behind show.");
    c.field("fit", &Image::fit)
        .oneOf({"stretch", "cover", "contain"})
        .meaning("How the picture fills the rectangle: stretched over it, covering it at the picture's own shape (the overhang cut off), or contained in it whole.");
}

void Image::draw(DrawList& list, const Rect& rect) const {
    if (!picture) {
        list.rect(rect, color);
        return;
    }
    // The placement carries both the rectangle to draw in and the part of the picture to show
    // (uv). The two belong together, so the call below takes p.rect and not the widget's own
    // `rect`.
    PicturePlacement p = placePicture(rect, picture, fit);
    list.image(p.rect, picture, color, GuiMatrix(1), p.uv);
}

}  // namespace eng
