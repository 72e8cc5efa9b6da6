/*
 * Turns tilt and touches into driver input for the RaceCarController on the same object. onFrame
 * feeds the input and onGui draws the Brake button, both only in a touch run. They share the
 * buttonBrake rectangle, so the area tested is the one drawn.
 */
#include "race/RaceTouchControls.h"

#include <algorithm>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/sdk/physics/RaceCarController.h"
#include "vehicle/VehicleControls.h"

CONVOY_REGISTER(RaceTouchControls) {
    c.summary("Touch and tilt driving for a race car's RaceCarController, on the car's root: in a touch run "
              "(VehicleControls.touch) it drives the car forward by itself, steers by the device's tilt, brakes and "
              "then reverses while the on-screen Brake button is held, and pulls the hand brake with two fingers. "
              "Otherwise it does nothing.");
    c.field("buttonBrake", &RaceTouchControls::buttonBrake)
        .meaning("The Brake button's rectangle in pixels, [x, y, width, height] from the top-left.");
    c.field("tiltScale", &RaceTouchControls::tiltScale)
        .meaning("How much tilt steers: the tilt's x times this, up to full lock.");
    c.op("drive", &RaceTouchControls::drive);
}

bool RaceTouchControls::brakeHeld() const {
    const auto& input = world().input();
    // The pointer is converted to layout coordinates first, since the rectangle is laid out in
    // those.
    return input.pointerHeld() && buttonBrake.now().contains(eng::Gui::toLayout(input.pointerPosition()));
}

void RaceTouchControls::drive() {
    auto* controller = getComponent<RaceCarController>();
    if (!controller) return;
    const auto& input = world().input();
    // With tiltScale 2, a tilt of 0.3 steers 0.6, and 0.5 or more gives full lock.
    float steer = std::clamp(input.acceleration().x * tiltScale, -1.0f, 1.0f);
    // Throttle is always 1 or -1, with no coasting. A finger on Brake counts towards the two that
    // pull the hand brake.
    controller->setDriverInput(brakeHeld() ? -1.0f : 1.0f, steer, input.touchCount() >= 2);
}

void RaceTouchControls::onFrame() {
    if (VehicleControls::touch) drive();
}

void RaceTouchControls::onGui() {
    if (VehicleControls::touch) eng::Gui::button(buttonBrake.now(), "Brake");
}
