/*
 * When a car tagged "AI" is in the trigger, this writes straight into that car's AICarScript: two
 * flags and the brake torque of its rear wheels. AICarScript::Move returns early while inSector is
 * set, and BreakingEffect reacts to isBreaking. Leaving the volume clears what staying in it set.
 */
#include "race/AIBrakeSector.h"

#include "platform/core/Registry.h"
#include "race/AICarScript.h"

CONVOY_REGISTER(AIBrakeSector) {
    c.summary("A trigger before a sharp bend that slows computer-driven cars: while a car tagged \"AI\" stays inside, "
              "its brake lights come on and, at or above minCarSpeed, its rear wheels are braked with "
              "maxBreakTorque; below that speed the sector lets go.");
    c.field("maxBreakTorque", &AIBrakeSector::maxBreakTorque)
        .meaning("Brake torque on a car's rear wheels while it is inside and fast enough, in N·m.");
    c.field("minCarSpeed", &AIBrakeSector::minCarSpeed)
        .meaning("Speed in km/h at or above which the sector brakes.");
}

AICarScript* AIBrakeSector::carOf(const eng::ContactInfo& info) {
    // The tag is read from the touched object, but the script is looked up on its root, so a child
    // collider must carry the tag itself.
    if (!info.other || !info.otherBody || info.other->tag() != "AI") return nullptr;
    return info.otherRoot()->getComponent<AICarScript>();
}

void AIBrakeSector::onTriggerStay(const eng::ContactInfo& info) {
    AICarScript* car = carOf(info);
    if (!car) return;
    float torque = 0;
    car->inSector = car->currentSpeed >= minCarSpeed;
    if (car->inSector) torque = maxBreakTorque;
    car->wheelRR->brakeTorque = torque;
    car->wheelRL->brakeTorque = torque;
    car->isBreaking = true;
}

void AIBrakeSector::onTriggerExit(const eng::ContactInfo& info) {
    AICarScript* car = carOf(info);
    if (!car) return;
    car->inSector = false;
    // Nothing else resets the torque of a car whose isControll is off, because Move does not run
    // for it.
    car->wheelRR->brakeTorque = 0;
    car->wheelRL->brakeTorque = 0;
    car->isBreaking = false;
}
