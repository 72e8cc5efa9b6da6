// Panel: a filled rectangle (or a picture, placed by `fit` as an Image's) that groups widgets
// and takes the presses on it.
#pragma once

#include <string>

#include "platform/gui/Widget.h"

namespace eng {

class Panel : public Widget {
    CONVOY_COMPONENT(Panel)
public:
    Color color{0.1f, 0.1f, 0.12f, 0.7f};
    const Texture* picture = nullptr;
    std::string fit = "stretch";
    void draw(DrawList& list, const Rect& rect) const override;
};

}  // namespace eng
