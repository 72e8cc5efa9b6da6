// cars_active: the vehicle switcher of a level scene. Each frame it reads levels.CarSelect;
// for 1 ... 5 it keeps that vehicle and its camera active and the other four of each
// inactive. Any other number (no choice made yet) changes nothing, so the scene's own
// active vehicle plays.
#pragma once

#include "platform/core/Component.h"
#include "state/LevelTarget.h"

class cars_active : public eng::Component, public state::TargetSource {
    CONVOY_COMPONENT(cars_active)
public:
    // The HUD's current target (state/LevelTarget.h).
    bool currentTarget(state::LevelTarget& out) const override;
    using ObjectRef = eng::Ref<eng::GameObject>;

    ObjectRef cr1, cr2, cr3, cr4, cr5;       // the five drivable vehicles
    ObjectRef cam1, cam2, cam3, cam4, cam5;  // the camera of each, same order

private:
    void onFrame() override;
};
