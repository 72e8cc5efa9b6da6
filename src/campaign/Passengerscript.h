// Passengerscript: a soldier that walks to the nearer door of a vehicle and boards it.
//
// At start it finds the vehicle (tag "Player") and its doors ("Door1", "Door2") where the
// scene left them unset, and picks the nearer door (a tie picks the second). Each frame,
// farther than 2.0 from that door, it walks toward it at speedMoving, plays its walk clip,
// faces the door and holds the vehicle's horizontal velocity at zero so that the vehicle
// cannot drive off; within 2.0 it boards: it becomes a child of the vehicle and its own
// object is deactivated. A disabled walker does nothing; collsion and collision1 wake them.
#pragma once

#include <array>

#include "platform/core/Component.h"

// Which walk clip a walker plays: "walk" (Female) or "maleWalk" (Male).
enum class gender { Male = 0, Female = 1 };

class Passengerscript : public eng::Component {
    CONVOY_COMPONENT(Passengerscript)
public:
    // Within this distance of its door a walker boards.
    static constexpr float kBoardingDistance = 2.0f;

    eng::Ref<eng::GameObject> bus;
    std::array<eng::Ref<eng::Transform>, 2> busDoor;
    int moveToward = 0;
    float speedMoving = 0;
    bool inBus = false;
    gender Gender = gender::Male;

private:
    void onStart() override;
    void onFrame() override;
    void playWalk();
};
