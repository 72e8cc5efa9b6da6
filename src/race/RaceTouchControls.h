// RaceTouchControls: touch and tilt driving for the race car's RaceCarController, on the car's
// root beside it. In a touch run (VehicleControls.touch, set by `--controls touch`) it gives
// the controller a driver input every frame: the car drives forward by itself, steers by the
// device's tilt (its acceleration's x), brakes and then reverses while the on-screen "Brake"
// button is held, and pulls the hand brake while two fingers touch. Otherwise it does nothing
// and the controller reads the input axes.
#pragma once

#include "platform/core/Component.h"
#include "platform/gui/GuiRect.h"

class RaceTouchControls : public eng::Component {
    CONVOY_COMPONENT(RaceTouchControls)
public:
    // GUI pixels, in the screen's lower-left corner.
    eng::GuiRect buttonBrake{eng::Rect{20, 560, 140, 120}, eng::Vec2(0, 1)};
    float tiltScale = 2;  // steer = tilt x times this, clamped to -1 ... 1

    // The driver input for the controller in a touch run: throttle, steer, hand brake.
    void drive();

private:
    void onFrame() override;
    void onGui() override;

    bool brakeHeld() const;
};
