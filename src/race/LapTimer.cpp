/*
 * Adds up frame time and draws the total as a text label.
 */
#include "race/LapTimer.h"

#include <cstdio>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"

CONVOY_REGISTER(LapTimer) {
    c.field("guiSkin", &LapTimer::guiSkin);
    c.field("timer", &LapTimer::timer);
    c.field("minute", &LapTimer::minute);
}

std::string LapTimer::label(float seconds) {
    char number[32];
    // Trailing zeros are dropped: 12.5 gives "12.5" and 12 gives "12", so the text's width varies.
    std::snprintf(number, sizeof number, "%.7g", static_cast<double>(seconds));
    return std::string("Time : ") + number;
}

void LapTimer::onFrame() { timer += static_cast<float>(world().time().deltaTime); }

void LapTimer::onGui() {
    // Without a skin of its own, the label uses the one already set.
    if (guiSkin) eng::Gui::setSkin(guiSkin);
    eng::Gui::label(eng::Rect{100, 110, 300, 50}, label(timer));
}
