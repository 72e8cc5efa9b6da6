// Panel: a filled rectangle (or a picture, placed by `fit` as an Image's) that groups widgets
// and takes the presses on it. A modal panel is a window's backdrop: while it is up, the
// immediate-mode GUI (the driving HUD) draws under it, dimmed by it, and takes no presses.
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
    bool modal = false;
    void draw(DrawList& list, const Rect& rect) const override;
};

}  // namespace eng
