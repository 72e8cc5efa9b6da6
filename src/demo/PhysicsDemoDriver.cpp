/*
 * Writes motorTorque to the wheels at every physics step, so a changed value takes effect on the
 * next one, and turns contact callbacks into log lines.
 */
#include "demo/PhysicsDemoDriver.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"

CONVOY_REGISTER(PhysicsDemoDriver) {
    c.field("drivenWheels", &PhysicsDemoDriver::drivenWheels);
    c.field("motorTorque", &PhysicsDemoDriver::motorTorque);
}

void PhysicsDemoDriver::onPhysicsStep() {
    // Empty wheel references are skipped, so a partly filled list still drives.
    for (auto& w : drivenWheels)
        if (w) w->motorTorque = motorTorque;
}

void PhysicsDemoDriver::onTriggerEnter(const eng::ContactInfo& info) { eng::Log::info("trigger enter: " + info.other->name()); }

void PhysicsDemoDriver::onTriggerExit(const eng::ContactInfo& info) { eng::Log::info("trigger exit: " + info.other->name()); }

void PhysicsDemoDriver::onCollisionEnter(const eng::CollisionInfo& info) { eng::Log::info("collision: " + info.other->name()); }
