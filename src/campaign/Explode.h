// Explode: plays its object's particle effect and destroys the truck once the effect's
// duration has passed. Nothing calls it by itself; a scene may bind `explode`.
#pragma once

#include "platform/core/Component.h"

class Explode : public eng::Component {
    CONVOY_COMPONENT(Explode)
public:
    eng::Ref<eng::GameObject> playertruck;

    void explode();
};
