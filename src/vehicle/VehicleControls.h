// VehicleControls: picks a player car's wheel scripts for the control scheme of the run.
//
// The class-level value `VehicleControls.touch` (false at start; `--controls touch` sets it)
// selects touch and tilt control. A car template carries this component on its root; when the
// car is created with `touch` set, every WheelScriptPC of the car is replaced by a
// WheelScriptAndroid with the same role, hand-brake switch, steering inversion and wheel mesh,
// before any wheel script starts. So a scene that instances "army_truck" drives it as
// "army_truck_touch" in a touch run. Without `touch` the car keeps the scripts it was given.
// The stored control mode "touch" sets `touch` at start too.
#pragma once

#include "platform/core/Component.h"

class VehicleControls : public eng::Component {
    CONVOY_COMPONENT(VehicleControls)
public:
    static inline bool touch = false;

    // Replaces the keyboard wheel scripts under this object by touch ones, and back.
    void useTouchWheels();
    void useKeyboardWheels();
    // Sets `touch` and gives the cars of the scene now the wheel scripts of that scheme (the
    // settings window's switch between keyboard and touch-and-tilt driving).
    static void applyToLiveCars(eng::World& world, bool touchControls);

private:
    void onCreated() override;
};
