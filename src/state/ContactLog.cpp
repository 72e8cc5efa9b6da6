/*
 * Filters physics contacts by tag, then logs them and switches linked objects on or off. Each
 * handler asks matches first, and report relies on that, since it dereferences the contact's other
 * object without a check. The log flags silence only the log lines: the show and hide references
 * still act on enter and exit.
 */
#include "state/ContactLog.h"

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(ContactLog) {
    c.field("tag", &ContactLog::tag);
    c.field("logEnter", &ContactLog::logEnter);
    c.field("logStay", &ContactLog::logStay);
    c.field("logExit", &ContactLog::logExit);
    c.field("logCollision", &ContactLog::logCollision);
    c.field("showOnEnter", &ContactLog::showOnEnter);
    c.field("hideOnEnter", &ContactLog::hideOnEnter);
    c.field("showOnExit", &ContactLog::showOnExit);
    c.field("hideOnExit", &ContactLog::hideOnExit);
}

// With tag "Player", an untagged part under a root tagged "Player" matches through that root. A
// contact without another object fails even when the tag is empty.
bool ContactLog::matches(const eng::ContactInfo& c) const {
    if (!c.other) return false;
    if (tag.empty()) return true;
    return c.other->tag() == tag || c.otherRoot()->tag() == tag;
}

void ContactLog::report(const char* what, const eng::ContactInfo& c) const {
    // The tag that matched: the collider's object's, else its root's.
    const std::string& shown = tag.empty() || c.other->tag() == tag ? c.other->tag() : c.otherRoot()->tag();
    eng::Log::info(fmt::format("ContactLog {}: {} {} (tag {})", gameObject().path(), what, c.other->path(), shown));
}

namespace {
// A reference that resolves to null is skipped, so each show or hide link is optional.
void setActive(const eng::Ref<eng::GameObject>& r, bool on) {
    if (eng::GameObject* o = r.get()) o->setActive(on);
}
}  // namespace

void ContactLog::onTriggerEnter(const eng::ContactInfo& c) {
    if (!matches(c)) return;
    if (logEnter) report("trigger enter", c);
    setActive(showOnEnter, true);
    setActive(hideOnEnter, false);
}

void ContactLog::onTriggerStay(const eng::ContactInfo& c) {
    if (matches(c) && logStay) report("trigger stay", c);
}

void ContactLog::onTriggerExit(const eng::ContactInfo& c) {
    if (!matches(c)) return;
    if (logExit) report("trigger exit", c);
    setActive(showOnExit, true);
    setActive(hideOnExit, false);
}

// Uses the same show and hide references as a trigger enter.
void ContactLog::onCollisionEnter(const eng::CollisionInfo& c) {
    if (!matches(c)) return;
    if (logCollision) report("collision enter", c);
    setActive(showOnEnter, true);
    setActive(hideOnEnter, false);
}
