/*
 * Adds up scaled frame time and draws the sum as a label; RaceLaps reads the same counter as its
 * race clock.
 */
#include "race/LapTimer.h"

#include <cstdio>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"

CONVOY_REGISTER(LapTimer) {
    c.summary("The race clock: the seconds of game time since the scene started (a pause holds it), drawn on the "
              "screen as \"Time : \" and the number; it never stops while the scene lives.");
    c.field("guiSkin", &LapTimer::guiSkin)
        .meaning("Skin of the label.");
    c.field("timer", &LapTimer::timer)
        .meaning("The seconds counted so far.");
    c.field("minute", &LapTimer::minute)
        .meaning("Kept for older scenes; nothing reads it.");
}

std::string LapTimer::label(float seconds) {
    char number[32];
    // Trailing zeros are dropped, so 12.5 reads "Time : 12.5", while 1234.5678 is rounded to
    // 1234.568.
    std::snprintf(number, sizeof number, "%.7g", static_cast<double>(seconds));
    return std::string("Time : ") + number;
}

void LapTimer::onFrame() { timer += static_cast<float>(world().time().deltaTime); }

void LapTimer::onGui() {
    // Without a skin of its own, the label uses whichever skin is current.
    if (guiSkin) eng::Gui::setSkin(guiSkin);
    eng::Gui::label(eng::Rect{100, 110, 300, 50}, label(timer));
}
