/*
 * Polls a slider each frame and, on reaching its maximum, activates a list of objects and logs
 * once. A latch keeps later frames quiet until the component is enabled again.
 */
#include "missions/BarFull.h"

#include "missions/MissionSteps.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/gui/Slider.h"

CONVOY_REGISTER(BarFull) {
    c.summary("Watches a bar: the first frame the bar's value is at its maximum (once each time it is enabled) it "
              "shows every target and logs \"Parked\". A parking level's full bar brings up its goal this way.");
    c.field("bar", &BarFull::bar)
        .meaning("The Slider it watches.");
    c.field("targets", &BarFull::targets)
        .meaning("The objects it shows when the bar is full.");
}

// Clearing the latch here lets a bar that is still full fire again after a re-enable.
void BarFull::onEnabled() { fired_ = false; }

void BarFull::onFrame() {
    if (fired_ || bar->value() < bar->maxValue) return;
    fired_ = true;
    missions::setAllActive(targets, true);
    eng::Log::info("Parked");
}
