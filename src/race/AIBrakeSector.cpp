/*
 * Brakes computer-driven cars inside a trigger volume by writing to their rear wheels and flags.
 * Both handlers find the car through carOf and ignore contacts for which it returns null.
 */
#include "race/AIBrakeSector.h"

#include "platform/core/Registry.h"
#include "race/AICarScript.h"

CONVOY_REGISTER(AIBrakeSector) {
    c.field("maxBreakTorque", &AIBrakeSector::maxBreakTorque);
    c.field("minCarSpeed", &AIBrakeSector::minCarSpeed);
}

AICarScript* AIBrakeSector::carOf(const eng::ContactInfo& info) {
    if (!info.other || !info.otherBody || info.other->tag() != "AI") return nullptr;
    return info.otherRoot()->getComponent<AICarScript>();
}

void AIBrakeSector::onTriggerStay(const eng::ContactInfo& info) {
    AICarScript* car = carOf(info);
    if (!car) return;
    float torque = 0;
    // Decided afresh on each call, so a car that drops below minCarSpeed gets zero torque while
    // isBreaking stays set.
    car->inSector = car->currentSpeed >= minCarSpeed;
    if (car->inSector) torque = maxBreakTorque;
    car->wheelRR->brakeTorque = torque;
    car->wheelRL->brakeTorque = torque;
    car->isBreaking = true;
}

void AIBrakeSector::onTriggerExit(const eng::ContactInfo& info) {
    AICarScript* car = carOf(info);
    if (!car) return;
    // Undoes what onTriggerStay set, so no brake torque outlasts the visit.
    car->inSector = false;
    car->wheelRR->brakeTorque = 0;
    car->wheelRL->brakeTorque = 0;
    car->isBreaking = false;
}
