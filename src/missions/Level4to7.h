// Level4to7: the pick-up of a sea-animal level. The four animals are hidden at the start and
// the group waiting at the pick-up point is shown; reaching the point tagged "Pick" shows the
// four animals 2 s later and hides the waiting group 2 s later.
#pragma once

#include "platform/core/Component.h"
#include "state/LevelTarget.h"

class Level4to7 : public eng::Component, public state::TargetSource {
    CONVOY_COMPONENT(Level4to7)
public:
    // The HUD's current target (state/LevelTarget.h).
    bool currentTarget(state::LevelTarget& out) const override;
    using ObjectRef = eng::Ref<eng::GameObject>;
    ObjectRef seaanimal1, seaanimal2, seaanimal3, seaanimal4;
    ObjectRef pickanimals;  // the animals waiting at the pick-up point

private:
    void onStart() override;
    void onTriggerEnter(const eng::ContactInfo& info) override;
    eng::Routine sea();          // 2 s, then the animals show
    eng::Routine animalspick();  // 2 s, then the waiting group goes
};
