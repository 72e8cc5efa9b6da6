/*
 * Two coroutines take turns: each waits kStep, plays its clip, flips animSwitch and calls next(),
 * which starts the other one.
 */
#include "campaign/TroopsFiring.h"

#include "platform/core/Registry.h"
#include "platform/render/Animation.h"

CONVOY_REGISTER(TroopsFiring) {
    c.field("model", &TroopsFiring::model);
    c.field("animSwitch", &TroopsFiring::animSwitch);
    c.routine("Waiting", &TroopsFiring::Waiting);
    c.routine("Waiting2", &TroopsFiring::Waiting2);
}

void TroopsFiring::onStart() {
    // Overrides whatever value the registered field held, so the cycle opens with "Fire_standing".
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
    // Flipped ahead of next(), which reads the flag to choose; otherwise this routine would start
    // itself again.
    animSwitch = false;
    next();
}

eng::Routine TroopsFiring::Waiting2() {
    co_await eng::seconds(kStep);
    play("Reload_squat");
    animSwitch = true;
    next();
}
