#include "vehicle/TochScript.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"

CONVOY_REGISTER(TochScript) {
    c.field("carScript", &TochScript::carScript);
    c.field("buttonBrake", &TochScript::buttonBrake);
    c.field("buttonNitro", &TochScript::buttonNitro);
}

void TochScript::onStart() {
    eng::GameObject& root = gameObject().root();
    carScript = dynamic_cast<CarControleScript*>(root.getComponent("CarControleScript"));
    nitro = dynamic_cast<CarControleNitro*>(root.getComponent("CarControleNitro"));
}

void TochScript::onFrame() {
    if (world().input().getKey(eng::Key::Y)) carScript->braked = true;
}

void TochScript::onGui() {
    if (eng::Gui::button(buttonBrake, "Brake")) carScript->braked = true;
}
