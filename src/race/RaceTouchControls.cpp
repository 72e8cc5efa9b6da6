#include "race/RaceTouchControls.h"

#include <algorithm>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/sdk/physics/RaceCarController.h"
#include "vehicle/VehicleControls.h"

CONVOY_REGISTER(RaceTouchControls) {
    c.field("buttonBrake", &RaceTouchControls::buttonBrake);
    c.field("tiltScale", &RaceTouchControls::tiltScale);
    c.op("drive", &RaceTouchControls::drive);
}

bool RaceTouchControls::brakeHeld() const {
    const auto& input = world().input();
    return input.pointerHeld() && buttonBrake.now().contains(eng::Gui::toLayout(input.pointerPosition()));
}

void RaceTouchControls::drive() {
    auto* controller = getComponent<RaceCarController>();
    if (!controller) return;
    const auto& input = world().input();
    float steer = std::clamp(input.acceleration().x * tiltScale, -1.0f, 1.0f);
    controller->setDriverInput(brakeHeld() ? -1.0f : 1.0f, steer, input.touchCount() >= 2);
}

void RaceTouchControls::onFrame() {
    if (VehicleControls::touch) drive();
}

void RaceTouchControls::onGui() {
    if (VehicleControls::touch) eng::Gui::button(buttonBrake.now(), "Brake");
}
