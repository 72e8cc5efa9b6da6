// SceneAction: what TriggerAction and DelayedAction do when their moment comes: show some
// objects, hide others, and call one operation of a component, all named in the scene file.
//
//   "show": ["/Gate/Open"], "hide": ["/Gate/Closed"],
//   "call": "Play_Level.pause", "target": "/Level"      (target empty: the action's own object)
//
// Both classes hold these four fields under the same names and register them through
// registerActionFields, so the two read alike in scene files and in the reference.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace state {

// The operation `call` names ("Class.operation", without arguments), or nullptr.
const eng::OpInfo* actionOperation(const std::string& call);

// True when `call` is empty, or names an operation without arguments of a class that the
// target (the owner's object when empty) has a component of.
bool actionCallResolves(const eng::Component& owner, const std::string& call, const eng::Ref<eng::GameObject>& target);

// Shows, then hides, then calls. An object that is gone is skipped; a call whose target or
// component is gone logs an error naming the owner.
void runAction(eng::Component& owner, const std::vector<eng::Ref<eng::GameObject>>& show,
               const std::vector<eng::Ref<eng::GameObject>>& hide, const std::string& call,
               const eng::Ref<eng::GameObject>& target);

// Registers the fields show, hide, call and target of T, with the rule that checks the call.
template <class T> void registerActionFields(eng::ClassBuilder<T>& c) {
    c.field("show", &T::show).meaning("Objects to set active when the action runs (paths).");
    c.field("hide", &T::hide).meaning("Objects to set inactive when the action runs, after those shown.");
    c.field("call", &T::call)
        .meaning("An operation to call when the action runs, as \"Class.operation\": one without arguments, listed "
                 "under its class in docs/components.md. Empty: none.");
    c.field("target", &T::target).meaning("The object whose component of that class is called; empty: this object.");
    c.rule("call", "must name an operation without arguments, as Class.operation, of a component on the target",
           [](const T& t) { return actionCallResolves(t, t.call, t.target); });
}

}  // namespace state
