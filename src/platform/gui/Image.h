// Image: a picture over the widget's rectangle, tinted by a colour (a plain rectangle of that
// colour without a picture). A lock over a level button is one. `fit` says how the picture
// meets a rectangle of another shape (placePicture, DrawList.h): "stretch" (the default),
// "cover" (a backdrop that fills any screen without being squeezed) or "contain".
#pragma once

#include <string>

#include "platform/gui/Widget.h"

namespace eng {

class Image : public Widget {
    CONVOY_COMPONENT(Image)
public:
    const Texture* picture = nullptr;
    Color color{1, 1, 1, 1};
    std::string fit = "stretch";
    void draw(DrawList& list, const Rect& rect) const override;
};

}  // namespace eng
