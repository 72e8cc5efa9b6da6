/*
 * Two routines hand over to each other without a loop: each waits, plays its clip, flips
 * animSwitch and calls next(), which starts the other.
 */
#include "campaign/TroopsFiring.h"

#include "platform/core/Registry.h"
#include "platform/render/Animation.h"

CONVOY_REGISTER(TroopsFiring) {
    c.summary("A soldier who keeps firing and reloading: every 2 seconds its model switches between the "
              "\"Fire_standing\" and \"Reload_squat\" clips.");
    c.field("model", &TroopsFiring::model)
        .meaning("The object whose Animation plays the clips.");
    c.field("animSwitch", &TroopsFiring::animSwitch)
        .meaning("Whether firing comes next.");
    c.routine("Waiting", &TroopsFiring::Waiting);
    c.routine("Waiting2", &TroopsFiring::Waiting2);
}

// Firing comes first whatever value the field was given beforehand.
void TroopsFiring::onStart() {
    animSwitch = true;
    next();
}

void TroopsFiring::next() { startRoutine(animSwitch ? Waiting() : Waiting2()); }

void TroopsFiring::play(const char* clip) {
    if (auto* anim = model->getComponentInChildren<eng::Animation>(true)) anim->play(clip);
}

eng::Routine TroopsFiring::Waiting() {
    co_await eng::seconds(kStep);
    play("Fire_standing");
    // The flag has to change before next() reads it; otherwise the same clip would be chosen
    // again.
    animSwitch = false;
    next();
}

eng::Routine TroopsFiring::Waiting2() {
    co_await eng::seconds(kStep);
    play("Reload_squat");
    animSwitch = true;
    next();
}
