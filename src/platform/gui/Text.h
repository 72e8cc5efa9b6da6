// Text: a line or paragraph in the UI font (DejaVu Sans), with a size in pixels, a colour and
// an alignment inside the rectangle ("upper-left" ... "lower-right"), wrapped at its width.
// It does not take presses unless told to, so a caption never hides its button.
#pragma once

#include <string>

#include "platform/gui/Widget.h"

namespace eng {

class Text : public Widget {
    CONVOY_COMPONENT(Text)
public:
    Text() { takesPresses = false; }
    std::string text;
    int fontSize = 24;
    Color color{1, 1, 1, 1};
    std::string alignment = "middle-center";
    bool wrap = true;
    void draw(DrawList& list, const Rect& rect) const override;
};

}  // namespace eng
