#include "vehicle/VehicleControls.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "vehicle/WheelScriptAndroid.h"
#include "vehicle/WheelScriptPC.h"

CONVOY_REGISTER(VehicleControls) {
    c.classValue("touch", &VehicleControls::touch);
    c.op("useTouchWheels", &VehicleControls::useTouchWheels);
}

void VehicleControls::onCreated() {
    if (touch) useTouchWheels();
}

void VehicleControls::useTouchWheels() {
    for (WheelScriptPC* pc : gameObject().getComponentsInChildren<WheelScriptPC>(true)) {
        auto& touchWheel = pc->gameObject().addComponent<WheelScriptAndroid>();
        touchWheel.typeOfWheel = static_cast<wheelTypes>(pc->typeOfWheel);
        touchWheel.handBreakable = pc->handBreakable;
        touchWheel.invertSteer = pc->invertSteer;
        touchWheel.wheelTransform = pc->wheelTransform;
        touchWheel.setEnabled(pc->enabled());
        world().destroy(*pc);
    }
}
