/*
 * Turns trigger contacts into one configured action. Both callbacks feed contact, which filters by
 * direction, tag and earlier firing, then runs Fire at once or through a routine that waits first.
 * Fire itself skips these filters and leaves fired_ alone, so calling it directly does not use up
 * a once trigger.
 */
#include "state/TriggerAction.h"

#include "platform/core/Registry.h"
#include "state/SceneAction.h"

CONVOY_REGISTER(TriggerAction) {
    c.summary(
        "When something enters or leaves the trigger collider on its object, shows and hides objects and calls an "
        "operation of a component, at once or after a delay. It acts on the trigger's enter or exit moment (a body on "
        "one side: see Triggers in docs/scene-format.md), for each collider of an object whose tag, or whose root's tag, "
        "is `tag`; with `once`, only for the first.");
    c.field("tag", &TriggerAction::tag)
        .meaning("Who may set it off: an object with this tag, or one whose root has it (\"Player\" for the player's "
                 "vehicle, whichever of its colliders touches). Empty: anything that enters.");
    c.field("on", &TriggerAction::on)
        .oneOf({"enter", "exit"})
        .meaning("Whether it acts when the other side comes in (\"enter\") or goes out (\"exit\").");
    c.field("delay", &TriggerAction::delay)
        .atLeast(0)
        .meaning("Seconds of game time (scaled: a pause holds it) between the contact and the action; 0 acts in the "
                 "same physics step. A pending action is dropped when this object stops being active.");
    c.field("once", &TriggerAction::once)
        .meaning("Acts for the first matching contact only, ignoring every later one.");
    state::registerActionFields(c);
    c.op("Fire", &TriggerAction::Fire);
}

void TriggerAction::Fire() { state::runAction(*this, show, hide, call, target); }

eng::Routine TriggerAction::actAfterDelay() {
    co_await eng::seconds(delay);
    Fire();
}

void TriggerAction::contact(const eng::ContactInfo& c, bool enter) {
    // Any value of on other than "enter" selects the exit side, since only that one string is
    // compared.
    if (enter != (on == "enter") || !c.other) return;
    if (!tag.empty() && c.other->tag() != tag && c.otherRoot()->tag() != tag) return;
    if (once && fired_) return;
    // Set before the delay starts, not when the action runs: with once and a delay of 1.5, a
    // second collider arriving 0.2 s later is already ignored. Without once, each matching contact
    // starts its own routine.
    fired_ = true;
    if (delay > 0) startRoutine(actAfterDelay());
    else Fire();
}

void TriggerAction::onTriggerEnter(const eng::ContactInfo& c) { contact(c, true); }
void TriggerAction::onTriggerExit(const eng::ContactInfo& c) { contact(c, false); }
