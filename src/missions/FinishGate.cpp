/*
 * Polls the chain each frame until it has finished; opened then latches, so later frames return
 * before asking the chain again.
 */
#include "missions/FinishGate.h"

#include "missions/CheckpointController.h"
#include "missions/MissionSteps.h"
#include "platform/core/Registry.h"

CONVOY_REGISTER(FinishGate) {
    c.field("chain", &FinishGate::chain);
    c.field("targets", &FinishGate::targets);
    c.field("opened", &FinishGate::opened);
}

void FinishGate::onFrame() {
    if (opened || !chain->finished()) return;
    opened = true;
    missions::setAllActive(targets, true);
}
