/*
 * Draws one background picture, asking for the screen size on every pass so its rectangle follows
 * a resize.
 */
#include "ui/Loading_Screen.h"

#include "platform/core/Registry.h"
#include "platform/gui/Gui.h"

CONVOY_REGISTER(Loading_Screen) { c.field("Background", &Loading_Screen::Background); }

void Loading_Screen::onGui() {
    eng::Gui::drawTexture({0, 0, eng::Gui::screenWidth(), eng::Gui::screenHeight()}, Background);
}
