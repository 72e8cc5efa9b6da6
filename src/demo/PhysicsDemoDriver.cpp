/*
 * Feeds one torque value to a set of wheels on every physics step and turns the car's trigger and
 * collision callbacks into log lines. The two halves share no state: the contacts never change the
 * torque.
 */
#include "demo/PhysicsDemoDriver.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"

CONVOY_REGISTER(PhysicsDemoDriver) {
    c.summary("Drives the physics demo's car: every physics step it puts motor torque on the driven wheels, and it "
              "logs the contacts its car reports (\"trigger enter: Gate\", \"collision: Crate\").");
    c.field("drivenWheels", &PhysicsDemoDriver::drivenWheels)
        .meaning("The wheels that get the torque.");
    c.field("motorTorque", &PhysicsDemoDriver::motorTorque)
        .meaning("Torque on each driven wheel, in N·m.");
}

void PhysicsDemoDriver::onPhysicsStep() {
    // The torque is written anew each step, so a change to motorTorque reaches the wheels at the
    // next step. Empty wheel references are skipped.
    for (auto& w : drivenWheels)
        if (w) w->motorTorque = motorTorque;
}

void PhysicsDemoDriver::onTriggerEnter(const eng::ContactInfo& info) { eng::Log::info("trigger enter: " + info.other->name()); }

void PhysicsDemoDriver::onTriggerExit(const eng::ContactInfo& info) { eng::Log::info("trigger exit: " + info.other->name()); }

void PhysicsDemoDriver::onCollisionEnter(const eng::CollisionInfo& info) { eng::Log::info("collision: " + info.other->name()); }
