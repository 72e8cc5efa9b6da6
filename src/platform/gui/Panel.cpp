#include "platform/gui/Panel.h"

namespace eng {

CONVOY_REGISTER(Panel) {
    widgetFields(c);
    c.field("color", &Panel::color);
    c.field("picture", &Panel::picture);
    c.field("fit", &Panel::fit).oneOf({"stretch", "cover", "contain"});
}

void Panel::draw(DrawList& list, const Rect& rect) const {
    if (!picture) {
        list.rect(rect, color, GuiMatrix(1), 6);
        return;
    }
    PicturePlacement p = placePicture(rect, picture, fit);
    list.image(p.rect, picture, color, GuiMatrix(1), p.uv);
}

}  // namespace eng
