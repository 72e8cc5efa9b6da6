// Image: a picture stretched over the widget's rectangle, tinted by a colour (a plain
// rectangle of that colour without a picture). A lock over a level button is one.
#pragma once

#include "platform/gui/Widget.h"

namespace eng {

class Image : public Widget {
    CONVOY_COMPONENT(Image)
public:
    const Texture* picture = nullptr;
    Color color{1, 1, 1, 1};
    void draw(DrawList& list, const Rect& rect) const override;
};

}  // namespace eng
