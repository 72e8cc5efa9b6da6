/*
 * Passes each trigger entry to missions::reportPass, without looking at the body.
 */
#include "missions/Checkpoint.h"

#include "platform/core/Registry.h"

CONVOY_REGISTER(Checkpoint) {}

void Checkpoint::onTriggerEnter(const eng::ContactInfo&) { missions::reportPass(CheckpointActivated); }
