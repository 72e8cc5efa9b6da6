/*
 * Walks a list of checkpoints one at a time, using subscription to hear about the current one
 * only. A pass calls CheckpointActivated, which advances the index and either hands the next
 * checkpoint to SetCurrentCheckpoint or closes the chain. The index doubles as the end marker:
 * finished() reads it, and currentTarget() switches from gate to finish on it.
 */
#include "missions/CheckpointController.h"

#include "missions/Checkpoint.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "vehicle/LookAtTargetController.h"

CONVOY_REGISTER(CheckpointController) {
    c.summary("Runs a chain of checkpoints in driving order: at start it hides them all and shows the first; "
              "passing the current one shows the next and points the guide arrow at it; passing the last hides it "
              "and the arrow.");
    c.field("CheckpointsList", &CheckpointController::CheckpointsList)
        .meaning("The checkpoints in driving order.");
    c.field("Arrow", &CheckpointController::Arrow)
        .meaning("The guide arrow's LookAtTargetController, turned to the current checkpoint.");
    c.field("CurrentCheckpoint", &CheckpointController::CurrentCheckpoint)
        .meaning("The checkpoint to pass now (set at start).");
    c.field("CheckpointId", &CheckpointController::CheckpointId)
        .meaning("Index of the current checkpoint in the list.");
    c.op("CheckpointActivated", &CheckpointController::CheckpointActivated);
}

void CheckpointController::onStart() {
    if (CheckpointsList.empty()) return;
    // All are hidden first, because SetCurrentCheckpoint hides only the one it leaves and shows
    // only the one it is given.
    for (auto& checkpoint : CheckpointsList) checkpoint->gameObject().setActive(false);
    CheckpointId = 0;
    SetCurrentCheckpoint(*CheckpointsList.front());
}

void CheckpointController::SetCurrentCheckpoint(Checkpoint& checkpoint) {
    // The old checkpoint is left before CurrentCheckpoint is overwritten, since this reference is
    // the way to reach it. On the first call there is none to leave.
    if (Checkpoint* current = CurrentCheckpoint.get()) {
        current->gameObject().setActive(false);
        current->CheckpointActivated.unsubscribe(*this);
    }
    CurrentCheckpoint = &checkpoint;
    // This usually runs inside the old checkpoint's callback; Multicast calls from a copy of its
    // entries, so changing subscriptions here is allowed.
    checkpoint.CheckpointActivated.subscribe(*this, [this] { CheckpointActivated(); });
    Arrow->Target = &checkpoint.transform();
    checkpoint.gameObject().setActive(true);
}

void CheckpointController::CheckpointActivated() {
    ++CheckpointId;
    // With three checkpoints the third pass makes the index 3, which ends the chain. The index
    // stays there, so finished() remains true.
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
    // Without the empty test, an empty list would count as finished at once, as 0 >= 0.
    return !CheckpointsList.empty() && CheckpointId >= static_cast<int>(CheckpointsList.size());
}

// The gate shown now, then the finish once the last one is passed.
bool CheckpointController::currentTarget(state::LevelTarget& out) const {
    if (!finished()) {
        const Checkpoint* current = CurrentCheckpoint.get();
        // Before the start there is no current checkpoint, so no target is reported.
        if (!current || !current->gameObject().isLive()) return false;
        out.position = current->transform().position();
        out.kind = "gate";
        return true;
    }
    return state::taggedTarget(world(), "Finish", "finish", out);
}
