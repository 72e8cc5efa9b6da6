// PhysicsDemoDriver: drives the physics demo's car. Puts motor torque on the driven wheels
// every physics step, and logs the contacts its car reports: "trigger enter: Gate",
// "trigger exit: Gate", "collision: Crate".
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/physics/WheelCollider.h"

class PhysicsDemoDriver : public eng::Component {
    CONVOY_COMPONENT(PhysicsDemoDriver)
public:
    std::vector<eng::Ref<eng::WheelCollider>> drivenWheels;
    float motorTorque = 400;

private:
    void onPhysicsStep() override;
    void onTriggerEnter(const eng::ContactInfo& info) override;
    void onTriggerExit(const eng::ContactInfo& info) override;
    void onCollisionEnter(const eng::CollisionInfo& info) override;
};
