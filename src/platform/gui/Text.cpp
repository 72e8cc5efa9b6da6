/*
 * Registers the caption's fields and hands its text to the draw list, which gets the rectangle,
 * the anchor and the wrap flag. Nothing is kept between draws, so a changed text, size or
 * alignment shows the next time it is drawn.
 */
#include "platform/gui/Text.h"

#include "platform/core/World.h"

namespace eng {

CONVOY_REGISTER(Text) {
    c.summary("A line or paragraph of text in the UI font, drawn in its rectangle with a size, a colour and an "
              "alignment, wrapped at its width. It takes no presses unless told to, so a caption never hides its "
              "button; scripts change its text (a score, a timer).");
    widgetFields(c);
    c.field("text", &Text::text)
        .meaning("What it says.");
    c.field("fontSize", &Text::fontSize).range(1, 500)
        .meaning("Height of the letters in pixels.");
    c.field("color", &Text::color)
        .meaning("Colour of the letters.");
    c.field("alignment", &Text::alignment)
        .oneOf({"upper-left", "upper-center", "upper-right", "middle-left", "middle-center", "middle-right", "lower-left",
                "lower-center", "lower-right"})
        .meaning("Where the text sits in its rectangle: upper, middle or lower, then left, center or right.");
    c.field("wrap", &Text::wrap)
        .meaning("Whether long lines wrap at the rectangle's width (else they run on and are clipped).");
}

void Text::draw(DrawList& list, const Rect& rect) const {
    // The font size is multiplied by the same scale as widget sizes, so text keeps its proportion
    // to its rectangle: 24 at scale 1.5 is drawn at 36.
    list.text(rect, text, static_cast<float>(fontSize) * world().uiScale(), color, textAnchorFromName(alignment), wrap);
}

}  // namespace eng
