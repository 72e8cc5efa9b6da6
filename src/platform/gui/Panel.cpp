/*
 * Registers the panel's fields and draws its background. The blocking of presses comes from
 * Widget's defaults: takesPresses starts true and handlesPresses() stays false, so a press on the
 * bare panel goes no further down. `modal` does not change how the panel is drawn here.
 */
#include "platform/gui/Panel.h"

namespace eng {

CONVOY_REGISTER(Panel) {
    c.summary("A filled rectangle (or a picture) that groups widgets and takes the presses on it, so that what lies "
              "under a window does not.");
    widgetFields(c);
    c.field("color", &Panel::color)
        .meaning("The rectangle's colour, or the picture's tint.");
    c.field("picture", &Panel::picture)
        .meaning("A picture stretched over it; empty: a plain rectangle.");
    c.field("fit", &Panel::fit)
        .oneOf({"stretch", "cover", "contain"})
        .meaning("How the picture fills the rectangle: stretched over it, covering it at the picture's own shape (the overhang cut off), or contained in it whole.");
    c.field("modal", &Panel::modal)
        .meaning("Whether it is a window's backdrop: while it is up, the immediate-mode GUI (the driving HUD) draws "
                 "under it, dimmed by it, and takes no presses.");
}

void Panel::draw(DrawList& list, const Rect& rect) const {
    if (!picture) {
        list.rect(rect, color, GuiMatrix(1), 6);
        return;
    }
    // `fit` only matters on this path; without a picture the colour fills the whole rectangle.
    PicturePlacement p = placePicture(rect, picture, fit);
    list.image(p.rect, picture, color, GuiMatrix(1), p.uv);
}

}  // namespace eng
