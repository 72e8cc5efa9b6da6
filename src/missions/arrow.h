// arrow: a logged trigger that behaves as a checkpoint but belongs to no chain: any body
// entering its volume logs "Activate" and calls what is subscribed to CheckpointActivated
// (nothing, unless code subscribes). Levels use it to mark a shortcut or a gate.
#pragma once

#include "missions/Multicast.h"
#include "platform/core/Component.h"

class arrow : public eng::Component {
    CONVOY_COMPONENT(arrow)
public:
    missions::Multicast CheckpointActivated;

private:
    void onTriggerEnter(const eng::ContactInfo& info) override;
};
