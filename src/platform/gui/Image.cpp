#include "platform/gui/Image.h"

namespace eng {

CONVOY_REGISTER(Image) {
    widgetFields(c);
    c.field("picture", &Image::picture);
    c.field("color", &Image::color);
    c.field("fit", &Image::fit).oneOf({"stretch", "cover", "contain"});
}

void Image::draw(DrawList& list, const Rect& rect) const {
    if (!picture) {
        list.rect(rect, color);
        return;
    }
    PicturePlacement p = placePicture(rect, picture, fit);
    list.image(p.rect, picture, color, GuiMatrix(1), p.uv);
}

}  // namespace eng
