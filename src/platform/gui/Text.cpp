#include "platform/gui/Text.h"

namespace eng {

CONVOY_REGISTER(Text) {
    widgetFields(c);
    c.field("text", &Text::text);
    c.field("fontSize", &Text::fontSize);
    c.field("color", &Text::color);
    c.field("alignment", &Text::alignment);
    c.field("wrap", &Text::wrap);
}

void Text::draw(DrawList& list, const Rect& rect) const {
    list.text(rect, text, static_cast<float>(fontSize), color, textAnchorFromName(alignment), wrap);
}

}  // namespace eng
