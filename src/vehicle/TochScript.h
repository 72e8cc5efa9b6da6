// TochScript: the on-screen "Brake" button of a player car. It may sit anywhere in the car's
// hierarchy and finds the car's CarControleScript (and CarControleNitro) on the root object
// by class name. The button held (pointer or finger on it), or the Y key held, sets the
// controller's `braked` every frame; it never clears it (the "Jump" poll of the controller
// does, every physics step, after the wheels have braked).
#pragma once

#include "platform/core/Component.h"
#include "platform/gui/GuiRect.h"
#include "vehicle/CarControleNitro.h"
#include "vehicle/CarControleScript.h"

class TochScript : public eng::Component {
    CONVOY_COMPONENT(TochScript)
public:
    eng::Ref<CarControleScript> carScript;
    // GUI pixels, held to a corner of the screen (a scene sets the lower-left one).
    eng::GuiRect buttonBrake;
    eng::GuiRect buttonNitro;

    // Whether the pointer is held on the Brake button.
    bool brakeHeld() const;

private:
    void onStart() override;
    // After the frame's updates, so that the touch rule of the wheels (which clears the brake
    // while no finger touches) cannot undo the Y key before the next physics step.
    void onAfterFrame() override;
    void onGui() override;

    eng::Ref<CarControleNitro> nitro;
};
