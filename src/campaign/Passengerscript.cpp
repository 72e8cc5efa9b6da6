/*
 * Walks a soldier to a vehicle door and puts him aboard. onStart settles the vehicle, the doors
 * and the choice of door; onFrame then works from these and from inBus, walking until the door is
 * near enough and boarding within a single frame. The door's position is read anew in each frame,
 * so the walk follows a vehicle that still moves.
 */
#include "campaign/Passengerscript.h"

#include <glm/geometric.hpp>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animation.h"

CONVOY_REGISTER_ENUM(gender, {{"Male", 0}, {"Female", 1}});

CONVOY_REGISTER(Passengerscript) {
    c.summary("A soldier that walks to the nearer door of the truck and boards it: each frame, farther than 2 "
              "metres from the door, it walks there with its walk clip and holds the truck still; within 2 metres "
              "it becomes a child of the truck and hides. A disabled walker does nothing until woken.");
    c.field("bus", &Passengerscript::bus)
        .meaning("The vehicle to board; found by the tag \"Player\" when empty.");
    c.field("busDoor", &Passengerscript::busDoor)
        .meaning("The vehicle's two doors; found by the names \"Door1\" and \"Door2\" when empty.");
    c.field("moveToward", &Passengerscript::moveToward)
        .meaning("Which door it walks to: 0 or 1 (set at start, the nearer).");
    c.field("speedMoving", &Passengerscript::speedMoving)
        .meaning("Walking speed in m/s.");
    c.field("inBus", &Passengerscript::inBus)
        .meaning("Whether it has boarded.");
    c.field("Gender", &Passengerscript::Gender)
        .meaning("Male or Female: which walk clip it plays.");
}

void Passengerscript::onStart() {
    if (!bus) bus = world().findWithTag("Player");
    static const char* const kDoorNames[2] = {"Door1", "Door2"};
    for (int i = 0; i < 2; ++i)
        if (!busDoor[i])
            if (eng::GameObject* door = world().find(kDoorNames[i])) busDoor[i] = &door->transform();
    eng::Vec3 here = transform().position();
    // Chosen from the starting position and not revised later; it overwrites a value set in the
    // scene.
    moveToward = glm::distance(here, busDoor[0]->position()) < glm::distance(here, busDoor[1]->position()) ? 0 : 1;
}

void Passengerscript::onFrame() {
    eng::Transform& door = *busDoor[static_cast<std::size_t>(moveToward)];
    eng::Vec3 target = door.position();
    float d = glm::distance(transform().position(), target);
    if (d > kBoardingDistance && !inBus) {
        // Scaled by the frame time to keep the pace independent of the frame rate: 1.5 m/s over
        // 0.02 s is a step of 0.03 m.
        float step = speedMoving * world().time().deltaTime;
        transform().setPosition(eng::moveTowards(transform().position(), target, step));
        playWalk();
        transform().lookAt(target);
        // Only x and z are zeroed; the vertical speed is kept so that the vehicle can still fall
        // or settle.
        if (auto* body = bus->getComponent<eng::Rigidbody>()) body->setVelocity({0, body->velocity().y, 0});
    } else if (!inBus) {
        // Once set, this keeps the walking and boarding branches from running again, so a boarded
        // soldier who is shown later only plays his clip.
        inBus = true;
        transform().setParent(&bus->transform());
        gameObject().setActive(false);
    } else {
        playWalk();
    }
}

void Passengerscript::playWalk() {
    // The search covers child objects too; without an Animation the soldier still moves, just with
    // no clip.
    auto* anim = gameObject().getComponentInChildren<eng::Animation>();
    if (!anim) return;
    const char* clip = Gender == gender::Female ? "walk" : "maleWalk";
    // Started once and left running: playing it again every frame would hold it at its first pose.
    if (!anim->isPlaying(clip)) anim->play(clip);
}
