// control2: ends a road-construction task when its object collides with the object tagged
// "hhh": the stone goes, "good work" is logged, the task-complete panel opens and time stops.
#pragma once

#include "platform/core/Component.h"

class control2 : public eng::Component {
    CONVOY_COMPONENT(control2)
public:
    eng::Ref<eng::GameObject> stone;
    eng::Ref<eng::GameObject> taskcom;  // the task-complete panel

private:
    void onCollisionEnter(const eng::CollisionInfo& info) override;
};
