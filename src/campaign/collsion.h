// collsion: on the truck, watches the trigger volumes it enters. A "CamSwitch" trigger shows
// the fixed scene camera from the next frame for 13 s while the five pick-up walkers board
// (the trigger is destroyed, so it fires once); a "drop" trigger shows and wakes the five
// walkers of the drop-off point.
#pragma once

#include "campaign/Passengerscript.h"
#include "platform/core/Component.h"

class collsion : public eng::Component {
    CONVOY_COMPONENT(collsion)
public:
    using Walker = eng::Ref<Passengerscript>;

    // How long the scene camera shows the boarding.
    static constexpr double kBoardingView = 13;

    Walker objmale1, objmale2, objmale3, objmale4, objmale5;
    Walker objarmi1, objarmi2, objarmi3, objarmi4, objarmi5;
    eng::Ref<eng::GameObject> TarnMainCam;  // the driving camera
    eng::Ref<eng::GameObject> MainCam;      // the fixed scene camera of the boarding

private:
    void onStart() override;
    void onTriggerEnter(const eng::ContactInfo& info) override;
    eng::Routine CamLoading();
    eng::Routine CamEnable();
};
