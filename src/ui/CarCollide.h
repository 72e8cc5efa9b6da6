// CarCollide: a detector on the player's vehicle that only reports. A collision with an object
// tagged "sad" (a hazard) logs "Collide" and stops time; it opens no window and stores
// nothing (the vehicle's comp_fail does that on the same contact).
#pragma once

#include "platform/core/Component.h"

class CarCollide : public eng::Component {
    CONVOY_COMPONENT(CarCollide)

private:
    void onCollisionEnter(const eng::CollisionInfo& info) override;
};
