#include "vehicle/TochScript.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"

CONVOY_REGISTER(TochScript) {
    c.summary("The on-screen Brake button of a player car: while the button is held (pointer or finger) or the Y "
              "key, it sets the car's hand brake every frame. It may sit anywhere in the car and finds the car's "
              "CarControleScript on the root.");
    c.field("carScript", &TochScript::carScript)
        .meaning("The car's controller; found on the root when empty.");
    c.field("buttonBrake", &TochScript::buttonBrake)
        .meaning("The Brake button's rectangle in pixels, [x, y, width, height] from the top-left.");
    c.field("buttonNitro", &TochScript::buttonNitro)
        .meaning("The nitro button's rectangle in pixels.");
}

void TochScript::onStart() {
    eng::GameObject& root = gameObject().root();
    carScript = dynamic_cast<CarControleScript*>(root.getComponent("CarControleScript"));
    nitro = dynamic_cast<CarControleNitro*>(root.getComponent("CarControleNitro"));
}

void TochScript::onAfterFrame() {
    if (world().input().getKey(eng::Key::Y)) carScript->braked = true;
}

// A repeat button: it brakes in every GUI pass in which the pointer (or a finger) is held on
// it, so the hand brake holds for as long as the button is pressed.
void TochScript::onGui() {
    bool clicked = eng::Gui::button(buttonBrake.now(), "Brake");
    if (clicked || brakeHeld()) carScript->braked = true;
}

bool TochScript::brakeHeld() const {
    const auto& input = world().input();
    return input.pointerHeld() && buttonBrake.now().contains(eng::Gui::toLayout(input.pointerPosition()));
}
