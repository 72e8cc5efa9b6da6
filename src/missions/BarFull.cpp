/*
 * Polls the bar each frame until it fills; fired_ then blocks repeats until onEnabled clears it,
 * so enabling the component again re-arms it.
 */
#include "missions/BarFull.h"

#include "missions/MissionSteps.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/gui/Slider.h"

CONVOY_REGISTER(BarFull) {
    c.field("bar", &BarFull::bar);
    c.field("targets", &BarFull::targets);
}

void BarFull::onEnabled() { fired_ = false; }

void BarFull::onFrame() {
    if (fired_ || bar->value() < bar->maxValue) return;
    fired_ = true;
    missions::setAllActive(targets, true);
    eng::Log::info("Parked");
}
