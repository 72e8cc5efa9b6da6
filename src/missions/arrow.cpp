/*
 * Passes each trigger entry to reportPass without checking who entered.
 */
#include "missions/arrow.h"

#include "platform/core/Registry.h"

CONVOY_REGISTER(arrow) {}

void arrow::onTriggerEnter(const eng::ContactInfo&) { missions::reportPass(CheckpointActivated); }
