// Explosve_Mines: a mine. Whatever collides with it removes it; when that is the truck
// (an object named "truck"), a copy of the explosion effect is left where the mine was.
#pragma once

#include "platform/core/Component.h"

class Explosve_Mines : public eng::Component {
    CONVOY_COMPONENT(Explosve_Mines)
public:
    eng::Ref<eng::GameObject> explosion;  // template of the explosion effect

private:
    void onCollisionEnter(const eng::CollisionInfo& info) override;
};
