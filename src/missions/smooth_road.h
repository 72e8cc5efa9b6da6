// smooth_road: a road of twelve pieces, all hidden at the start; each marker trigger
// ("aaa" ... "mmm" without "hhh") shows its piece.
#pragma once

#include "platform/core/Component.h"
#include "state/LevelTarget.h"

class smooth_road : public eng::Component, public state::TargetSource {
    CONVOY_COMPONENT(smooth_road)
public:
    // The HUD's current target (state/LevelTarget.h).
    bool currentTarget(state::LevelTarget& out) const override;
    using ObjectRef = eng::Ref<eng::GameObject>;
    ObjectRef road1, road2, road3, road4, road5, road6, road7, road8, road9, road10, road11, road12;

private:
    void onStart() override;
    void onTriggerEnter(const eng::ContactInfo& info) override;
};
