// CheckpointController: runs a chain of checkpoints in driving order. On start it hides every
// checkpoint and makes the first the current one: only the current checkpoint is visible, it
// alone is listened to, and the guide arrow points at it. Passing it moves the chain on to
// the next; passing the last hides it and the arrow (what ends the level is decided
// elsewhere). An empty list does nothing.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "state/LevelTarget.h"

class Checkpoint;
class LookAtTargetController;

class CheckpointController : public eng::Component, public state::TargetSource {
    CONVOY_COMPONENT(CheckpointController)
public:
    // The HUD's current target (state/LevelTarget.h).
    bool currentTarget(state::LevelTarget& out) const override;
    std::vector<eng::Ref<Checkpoint>> CheckpointsList;  // driving order
    eng::Ref<LookAtTargetController> Arrow;             // the guide arrow
    eng::Ref<Checkpoint> CurrentCheckpoint;             // none before start
    int CheckpointId = 0;                               // index of the current checkpoint

    // Hides and leaves the current checkpoint, then shows `checkpoint`, listens to it and
    // points the arrow at it.
    void SetCurrentCheckpoint(Checkpoint& checkpoint);
    // The current checkpoint was passed: on to the next one, or the end of the chain.
    void CheckpointActivated();

    // True once the last checkpoint of a non-empty list has been passed.
    bool finished() const;

private:
    void onStart() override;
};
