/*
 * Turns any trigger contact into a checkpoint pass through missions::reportPass, without checking
 * what entered.
 */
#include "missions/arrow.h"

#include "platform/core/Registry.h"

CONVOY_REGISTER(arrow) {
    c.summary("A trigger that logs \"Activate\" when a body enters it, as a checkpoint that belongs to no chain: a "
              "level marks a shortcut or a gate with it.");
}

void arrow::onTriggerEnter(const eng::ContactInfo&) { missions::reportPass(CheckpointActivated); }
