/*
 * Hands the string to the draw list with its size scaled like the widget's rectangle.
 */
#include "platform/gui/Text.h"

#include "platform/core/World.h"

namespace eng {

CONVOY_REGISTER(Text) {
    widgetFields(c);
    c.field("text", &Text::text);
    c.field("fontSize", &Text::fontSize).range(1, 500);
    c.field("color", &Text::color);
    c.field("alignment", &Text::alignment)
        .oneOf({"upper-left", "upper-center", "upper-right", "middle-left", "middle-center", "middle-right", "lower-left",
                "lower-center", "lower-right"});
    c.field("wrap", &Text::wrap);
}

void Text::draw(DrawList& list, const Rect& rect) const {
    // Size 24 at a uiScale() of 1.5 is drawn at 36. The alignment is kept as a name and converted
    // on each draw.
    list.text(rect, text, static_cast<float>(fontSize) * world().uiScale(), color, textAnchorFromName(alignment), wrap);
}

}  // namespace eng
