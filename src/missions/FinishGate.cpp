/*
 * Polls a checkpoint chain each frame and activates its targets in the first frame that finds the
 * chain finished. The opened flag then ends the polling; nothing here clears it, so re-enabling
 * the component does not repeat the step.
 */
#include "missions/FinishGate.h"

#include "missions/CheckpointController.h"
#include "missions/MissionSteps.h"
#include "platform/core/Registry.h"

CONVOY_REGISTER(FinishGate) {
    c.summary("Shows what waits for the end of a checkpoint chain (the finish line, its hint) once the chain's "
              "controller has seen its last checkpoint passed, a single time.");
    c.field("chain", &FinishGate::chain)
        .meaning("The CheckpointController of the chain.");
    c.field("targets", &FinishGate::targets)
        .meaning("The objects it shows.");
    c.field("opened", &FinishGate::opened)
        .meaning("Whether it has shown them.");
}

void FinishGate::onFrame() {
    if (opened || !chain->finished()) return;
    opened = true;
    missions::setAllActive(targets, true);
}
