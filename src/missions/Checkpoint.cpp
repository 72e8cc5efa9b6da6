/*
 * Passes each trigger entry on to the checkpoint's subscribers through reportPass, without looking
 * at what entered.
 */
#include "missions/Checkpoint.h"

#include "platform/core/Registry.h"

CONVOY_REGISTER(Checkpoint) {
    c.summary("A trigger of a checkpoint chain: whenever a body enters it, it logs \"Activate\" and tells the chain's "
              "CheckpointController, while it is the current checkpoint.");
}

void Checkpoint::onTriggerEnter(const eng::ContactInfo&) { missions::reportPass(CheckpointActivated); }
