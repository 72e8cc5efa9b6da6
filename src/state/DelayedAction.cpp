/*
 * Runs a configured action after a delay, once or at an interval, for as long as the component
 * stays enabled. Enabling starts the countdown routine and disabling stops it, so the routine
 * itself never checks whether it should still run.
 */
#include "state/DelayedAction.h"

#include "platform/core/Registry.h"
#include "state/SceneAction.h"

CONVOY_REGISTER(DelayedAction) {
    c.summary(
        "A set number of seconds after its object becomes active (a scene's start, or a TriggerAction or button "
        "showing it), shows and hides objects and calls an operation of a component; with `repeat`, again at that "
        "interval while the object stays active. Deactivating the object or disabling the component stops it; "
        "activating it again starts the count anew.");
    c.field("delay", &DelayedAction::delay)
        .atLeast(0)
        .meaning("Seconds of game time (scaled: a pause holds it) from becoming active to the first action. With 0 it "
                 "acts in the next frame.");
    c.field("repeat", &DelayedAction::repeat)
        .atLeast(0)
        .meaning("Seconds of game time between one action and the next; 0 acts once.");
    state::registerActionFields(c);
}

// With delay 3 and repeat 2 it acts at about 3, 5 and 7 s; with repeat 0 only at 3 s.
eng::Routine DelayedAction::countdown() {
    co_await eng::seconds(delay);
    while (true) {
        state::runAction(*this, show, hide, call, target);
        // Zero or less ends the routine here. The field is read again after each action, so a
        // changed value takes effect from then on.
        if (repeat <= 0) co_return;
        co_await eng::seconds(repeat);
    }
}

void DelayedAction::onEnabled() { startRoutine(countdown()); }

// Without this, enabling again could leave two countdowns running side by side.
void DelayedAction::onDisabled() { stopAllRoutines(); }
