/*
 * Logs the contacts of its object and switches other objects on and off by them. Each contact
 * handler first asks matches, then reports if its log flag is set, and enter, exit and collision
 * go on to switch objects. The flags silence only the log: the switching happens either way.
 */
#include "state/ContactLog.h"

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(ContactLog) {
    c.summary("A level designer's probe: on an object with a trigger or a colliding body, it logs every trigger "
              "enter, stay and exit and every collision with an object whose tag matches, as \"ContactLog /Path: "
              "trigger enter /Other (tag Player)\", and can show or hide an object when something enters or leaves. "
              "convoy-sim shows its lines in the trace.");
    c.field("tag", &ContactLog::tag)
        .meaning("Only contacts with an object of this tag, or whose root has it; empty: all.");
    c.field("logEnter", &ContactLog::logEnter)
        .meaning("Logs each trigger enter.");
    c.field("logStay", &ContactLog::logStay)
        .meaning("Logs every physics step while something stays inside: many lines.");
    c.field("logExit", &ContactLog::logExit)
        .meaning("Logs each trigger exit.");
    c.field("logCollision", &ContactLog::logCollision)
        .meaning("Logs each collision that begins.");
    c.field("showOnEnter", &ContactLog::showOnEnter)
        .meaning("An object set active when something enters (or collides).");
    c.field("hideOnEnter", &ContactLog::hideOnEnter)
        .meaning("An object set inactive when something enters (or collides).");
    c.field("showOnExit", &ContactLog::showOnExit)
        .meaning("An object set active when something leaves.");
    c.field("hideOnExit", &ContactLog::hideOnExit)
        .meaning("An object set inactive when something leaves.");
}

// A contact without an other object never matches, even with an empty tag, so the handlers can use
// c.other freely afterwards.
bool ContactLog::matches(const eng::ContactInfo& c) const {
    if (!c.other) return false;
    if (tag.empty()) return true;
    // The root counts too, so a wheel collider with a tag of its own still matches "Player" when
    // its car's root has that tag.
    return c.other->tag() == tag || c.otherRoot()->tag() == tag;
}

// Call only after matches has returned true, as c.other is read without a check.
void ContactLog::report(const char* what, const eng::ContactInfo& c) const {
    // The tag that matched: the collider's object's, else its root's.
    const std::string& shown = tag.empty() || c.other->tag() == tag ? c.other->tag() : c.otherRoot()->tag();
    eng::Log::info(fmt::format("ContactLog {}: {} {} (tag {})", gameObject().path(), what, c.other->path(), shown));
}

namespace {
// An unset reference is skipped, so each of the four object fields is optional.
void setActive(const eng::Ref<eng::GameObject>& r, bool on) {
    if (eng::GameObject* o = r.get()) o->setActive(on);
}
}  // namespace

void ContactLog::onTriggerEnter(const eng::ContactInfo& c) {
    if (!matches(c)) return;
    if (logEnter) report("trigger enter", c);
    // Show comes before hide: an object named in both fields ends up inactive.
    setActive(showOnEnter, true);
    setActive(hideOnEnter, false);
}

// Stay only logs; the objects were already switched on enter.
void ContactLog::onTriggerStay(const eng::ContactInfo& c) {
    if (matches(c) && logStay) report("trigger stay", c);
}

// No count of what is inside is kept, so each matching exit acts by itself, even if another object
// remains.
void ContactLog::onTriggerExit(const eng::ContactInfo& c) {
    if (!matches(c)) return;
    if (logExit) report("trigger exit", c);
    setActive(showOnExit, true);
    setActive(hideOnExit, false);
}

// A collision shares the enter fields with triggers, but has its own log flag. Its end is not
// handled, so showOnExit and hideOnExit answer to triggers alone.
void ContactLog::onCollisionEnter(const eng::CollisionInfo& c) {
    if (!matches(c)) return;
    if (logCollision) report("collision enter", c);
    setActive(showOnEnter, true);
    setActive(hideOnEnter, false);
}
