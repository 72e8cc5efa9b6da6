// FinishGate: switches on what waits for the end of a checkpoint chain (the finish line, its
// hint) once the chain's controller reports its last checkpoint passed, a single time.
#pragma once

#include <vector>

#include "platform/core/Component.h"

class CheckpointController;

class FinishGate : public eng::Component {
    CONVOY_COMPONENT(FinishGate)
public:
    eng::Ref<CheckpointController> chain;
    std::vector<eng::Ref<eng::GameObject>> targets;

private:
    void onFrame() override;

    bool opened = false;
};
