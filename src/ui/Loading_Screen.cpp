/*
 * Draws one picture from the top left corner to the full screen size, which is read anew on each
 * pass.
 */
#include "ui/Loading_Screen.h"

#include "platform/core/Registry.h"
#include "platform/gui/Gui.h"

CONVOY_REGISTER(Loading_Screen) {
    c.summary("Paints its picture over the whole screen in every GUI pass.");
    c.field("Background", &Loading_Screen::Background)
        .meaning("The picture.");
}

void Loading_Screen::onGui() {
    eng::Gui::drawTexture({0, 0, eng::Gui::screenWidth(), eng::Gui::screenHeight()}, Background);
}
