/*
 * Forwards a component's enable switch, routines and delayed calls to its World, turning operation
 * names into the registered OpInfo on the way.
 */
#include "platform/core/Component.h"

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace eng {

Component::~Component() = default;

std::string_view Component::className() const { return class_ ? std::string_view(class_->name) : "Component"; }

void Component::setEnabled(bool enabled) {
    // Setting the same value again must not notify the world a second time. The flag is stored
    // before the call, so code run by it reads the new state; without an object only the flag
    // changes.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_) world().componentEnabledChanged(*this, enabled);
}

void Component::startRoutine(Routine routine) { world().startRoutine(*this, std::move(routine)); }
void Component::startRoutine(std::string_view name) { world().startRoutine(*this, name); }
void Component::stopAllRoutines() { world().stopRoutines(*this); }

void Component::invoke(std::string_view op, double seconds) {
    const OpInfo* info = classInfo().findOp(op);
    // A delayed call has no arguments to pass, so an operation with parameters is refused like an
    // unknown name.
    if (!info || !info->paramTypes.empty()) {
        Log::warning(fmt::format("{} on {}: no operation \"{}\" without arguments to call later", className(),
                                 gameObject().path(), op));
        return;
    }
    world().invoke(*this, *info, seconds);
}

void Component::cancelInvoke() { world().cancelInvoke(*this, nullptr); }

void Component::cancelInvoke(std::string_view op) {
    // An unknown name is ignored silently here.
    if (const OpInfo* info = classInfo().findOp(op)) world().cancelInvoke(*this, info);
}

bool Component::isInvoking(std::string_view op) const {
    const OpInfo* info = classInfo().findOp(op);
    return info && world().isInvoking(*this, info);
}

}  // namespace eng
