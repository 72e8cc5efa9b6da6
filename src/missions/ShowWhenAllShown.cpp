/*
 * Polls a list of objects each frame and activates the targets through a latch that is cleared on
 * enable. Hiding a piece after that does not hide the targets again.
 */
#include "missions/ShowWhenAllShown.h"

#include "missions/MissionSteps.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

CONVOY_REGISTER(ShowWhenAllShown) {
    c.summary("Watches objects that a level shows one by one (a road's pieces) and, the first frame all of them are "
              "shown (once each time it is enabled), shows every target: a road's end block comes only with the "
              "whole road.");
    c.field("pieces", &ShowWhenAllShown::pieces)
        .meaning("The objects it waits for; each counts as shown when it is active itself.");
    c.field("targets", &ShowWhenAllShown::targets)
        .meaning("The objects it shows once every piece is shown.");
}

int ShowWhenAllShown::left() const {
    int n = 0;
    // Adds 1 for each inactive piece: three pieces with one shown give 2. An empty list gives 0,
    // which onFrame takes as all shown.
    for (const auto& p : pieces) n += !p->activeSelf();
    return n;
}

void ShowWhenAllShown::onEnabled() { fired_ = false; }

void ShowWhenAllShown::onFrame() {
    if (fired_ || left() > 0) return;
    fired_ = true;
    missions::setAllActive(targets, true);
    eng::Log::info("every piece is shown");
}
