// Checkpoint: a trigger of a checkpoint chain. Whenever any body enters its volume it logs
// "Activate" and calls what is subscribed to CheckpointActivated (the chain's controller,
// while this is the current checkpoint).
#pragma once

#include "missions/Multicast.h"
#include "platform/core/Component.h"

class Checkpoint : public eng::Component {
    CONVOY_COMPONENT(Checkpoint)
public:
    missions::Multicast CheckpointActivated;

private:
    void onTriggerEnter(const eng::ContactInfo& info) override;
};
