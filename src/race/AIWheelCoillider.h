// AIWheelCoillider: on a visible wheel mesh of a computer-driven car. Each frame it keeps the
// mesh on the ground below its wheel physics component, spinning with the wheel's rpm and
// turned with its steer angle.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/WheelCollider.h"

class AIWheelCoillider : public eng::Component {
    CONVOY_COMPONENT(AIWheelCoillider)
public:
    eng::Ref<eng::WheelCollider> myWheelCollider;

private:
    void onFrame() override;
};
