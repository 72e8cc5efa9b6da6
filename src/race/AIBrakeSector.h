// AIBrakeSector: a trigger volume placed before a sharp bend that slows computer-driven cars.
//
// Only bodies whose collider object is tagged "AI" count; the car is the AICarScript on that
// object's root. While a car stays inside, it is marked braking (its brake lights come on) and,
// at or above `minCarSpeed`, held by the sector: the rear brakes get `maxBreakTorque` and the
// car's own drive leaves them alone. Below that speed the sector lets go of the brakes but the
// car stays marked until it leaves the volume.
#pragma once

#include "platform/core/Component.h"

class AICarScript;

class AIBrakeSector : public eng::Component {
    CONVOY_COMPONENT(AIBrakeSector)
public:
    float maxBreakTorque = 0;
    float minCarSpeed = 0;

private:
    void onTriggerStay(const eng::ContactInfo& info) override;
    void onTriggerExit(const eng::ContactInfo& info) override;

    static AICarScript* carOf(const eng::ContactInfo& info);
};
