// road_contruction: a road laid piece by piece. Its nine pieces, the particle effect and the
// stone are hidden at the start; a marker trigger ("aaa" ... "jjj", told apart by tag) shows
// its piece and the particle effect. "hhh" shows the stone 3 s later, and "jjj" hides it.
#pragma once

#include "platform/core/Component.h"
#include "state/LevelTarget.h"

class road_contruction : public eng::Component, public state::TargetSource {
    CONVOY_COMPONENT(road_contruction)
public:
    // The HUD's current target (state/LevelTarget.h).
    bool currentTarget(state::LevelTarget& out) const override;
    using ObjectRef = eng::Ref<eng::GameObject>;
    ObjectRef stone;
    ObjectRef road1, road2, road3, road4, road5, road6, road7, road8, road9;
    ObjectRef particle;

private:
    void onStart() override;
    void onTriggerEnter(const eng::ContactInfo& info) override;
    // The stone routine: the stone shows 3 s after its start.
    eng::Routine load();
};
