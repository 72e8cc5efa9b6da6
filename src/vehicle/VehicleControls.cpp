/*
 * Swaps a car's wheel scripts between the keyboard and touch kinds, in either direction. A swap
 * adds the other script to the same wheel object, copies the settings across and destroys the old
 * one; where no script of the old kind exists it does nothing. It happens at creation when touch
 * is set, or later for existing cars through applyToLiveCars.
 */
#include "vehicle/VehicleControls.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "vehicle/WheelScriptAndroid.h"
#include "vehicle/WheelScriptPC.h"

CONVOY_REGISTER(VehicleControls) {
    c.summary("Chooses a player car's wheel scripts for the run's controls: with the class-level value "
              "VehicleControls.touch set (`--controls touch`, or the stored control mode), every WheelScriptPC of "
              "the car becomes a WheelScriptAndroid before any starts, so one template serves keyboard and touch.");
    c.classValue("touch", &VehicleControls::touch);
    c.op("useTouchWheels", &VehicleControls::useTouchWheels);
    c.op("useKeyboardWheels", &VehicleControls::useKeyboardWheels);
}

void VehicleControls::onCreated() {
    if (touch) useTouchWheels();
}

void VehicleControls::useTouchWheels() {
    for (WheelScriptPC* pc : gameObject().getComponentsInChildren<WheelScriptPC>(true)) {
        auto& touchWheel = pc->gameObject().addComponent<WheelScriptAndroid>();
        // The two enums are separate types converted by number, so their values must stay in the
        // same order.
        touchWheel.typeOfWheel = static_cast<wheelTypes>(pc->typeOfWheel);
        touchWheel.handBreakable = pc->handBreakable;
        touchWheel.invertSteer = pc->invertSteer;
        touchWheel.wheelTransform = pc->wheelTransform;
        touchWheel.setEnabled(pc->enabled());
        // Destroyed last, because the copies above read from it.
        world().destroy(*pc);
    }
}

// Mirrors useTouchWheels; a setting added to one copy list must be added to the other, or it is
// lost on a switch.
void VehicleControls::useKeyboardWheels() {
    for (WheelScriptAndroid* touchWheel : gameObject().getComponentsInChildren<WheelScriptAndroid>(true)) {
        auto& pc = touchWheel->gameObject().addComponent<WheelScriptPC>();
        pc.typeOfWheel = static_cast<wheelType>(touchWheel->typeOfWheel);
        pc.handBreakable = touchWheel->handBreakable;
        pc.invertSteer = touchWheel->invertSteer;
        pc.wheelTransform = touchWheel->wheelTransform;
        pc.setEnabled(touchWheel->enabled());
        world().destroy(*touchWheel);
    }
}

void VehicleControls::applyToLiveCars(eng::World& world, bool touchControls) {
    // Set before the loop so that cars created afterwards follow the same choice in onCreated.
    touch = touchControls;
    for (VehicleControls* v : world.findComponents<VehicleControls>())
        touchControls ? v->useTouchWheels() : v->useKeyboardWheels();
}
