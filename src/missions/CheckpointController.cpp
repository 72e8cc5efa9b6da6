/*
 * Walks CheckpointsList one entry at a time with a single subscription. Passing the current
 * checkpoint calls CheckpointActivated, which raises CheckpointId and gives the next entry to
 * SetCurrentCheckpoint. After the last entry it only tears down, leaving CheckpointId at the list
 * size, which finished() tests for.
 */
#include "missions/CheckpointController.h"

#include "missions/Checkpoint.h"
#include "platform/core/Registry.h"
#include "vehicle/LookAtTargetController.h"

CONVOY_REGISTER(CheckpointController) {
    c.field("CheckpointsList", &CheckpointController::CheckpointsList);
    c.field("Arrow", &CheckpointController::Arrow);
    c.field("CurrentCheckpoint", &CheckpointController::CurrentCheckpoint);
    c.field("CheckpointId", &CheckpointController::CheckpointId);
    c.op("CheckpointActivated", &CheckpointController::CheckpointActivated);
}

void CheckpointController::onStart() {
    if (CheckpointsList.empty()) return;
    for (auto& checkpoint : CheckpointsList) checkpoint->gameObject().setActive(false);
    CheckpointId = 0;
    SetCurrentCheckpoint(*CheckpointsList.front());
}

void CheckpointController::SetCurrentCheckpoint(Checkpoint& checkpoint) {
    // There is no current checkpoint on the first call. Later, the old one is unsubscribed so that
    // it can no longer advance the chain.
    if (Checkpoint* current = CurrentCheckpoint.get()) {
        current->gameObject().setActive(false);
        current->CheckpointActivated.unsubscribe(*this);
    }
    CurrentCheckpoint = &checkpoint;
    checkpoint.CheckpointActivated.subscribe(*this, [this] { CheckpointActivated(); });
    Arrow->Target = &checkpoint.transform();
    checkpoint.gameObject().setActive(true);
}

void CheckpointController::CheckpointActivated() {
    ++CheckpointId;
    // With three checkpoints, the passes raise the index to 1, 2 and then 3, which lies past the
    // end.
    if (CheckpointId >= static_cast<int>(CheckpointsList.size())) {
        if (Checkpoint* current = CurrentCheckpoint.get()) {
            current->gameObject().setActive(false);
            current->CheckpointActivated.unsubscribe(*this);
        }
        Arrow->gameObject().setActive(false);
        return;
    }
    SetCurrentCheckpoint(*CheckpointsList[static_cast<std::size_t>(CheckpointId)]);
}

bool CheckpointController::finished() const {
    // Without the empty test, 0 >= 0 would report an empty chain as finished from the start.
    return !CheckpointsList.empty() && CheckpointId >= static_cast<int>(CheckpointsList.size());
}
