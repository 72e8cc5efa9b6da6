// TochScript: the on-screen "Brake" button of a player car. It may sit anywhere in the car's
// hierarchy and finds the car's CarControleScript (and CarControleNitro) on the root object
// by class name. A click on the button, or the Y key held, sets the controller's `braked`;
// it never clears it (the "Jump" poll of the controller does, every physics step).
#pragma once

#include "platform/core/Component.h"
#include "vehicle/CarControleNitro.h"
#include "vehicle/CarControleScript.h"

class TochScript : public eng::Component {
    CONVOY_COMPONENT(TochScript)
public:
    eng::Ref<CarControleScript> carScript;
    eng::Rect buttonBrake{0, 0, 0, 0};
    eng::Rect buttonNitro{0, 0, 0, 0};

private:
    void onStart() override;
    void onFrame() override;
    void onGui() override;

    eng::Ref<CarControleNitro> nitro;
};
