/*
 * Carries out an action named in scene data: it switches objects on, then others off, then calls
 * an operation looked up by name in the class registry. actionCallResolves makes the same lookup
 * as a check, and runAction repeats it when the action runs, because the target or its component
 * can go in between.
 */
#include "state/SceneAction.h"

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace state {

const eng::OpInfo* actionOperation(const std::string& call) {
    auto dot = call.find('.');
    if (dot == std::string::npos) return nullptr;
    // The text splits at the first dot: "Play_Level.pause" gives the class Play_Level and the
    // operation pause.
    const eng::ClassInfo* cls = eng::Registry::instance().find(std::string_view(call).substr(0, dot));
    if (!cls) return nullptr;
    const eng::OpInfo* op = cls->findOp(std::string_view(call).substr(dot + 1));
    return op && op->paramTypes.empty() ? op : nullptr;
}

namespace {
eng::GameObject* targetOf(const eng::Component& owner, const eng::Ref<eng::GameObject>& target) {
    // Only a reference with the default id stands for the owner's object. One whose object has
    // gone keeps its own id, so the call is not turned towards the owner by mistake.
    return target.id() == eng::SlotId{} ? &owner.gameObject() : target.get();
}

eng::Component* componentFor(eng::GameObject* object, const eng::OpInfo& op) {
    const eng::ClassInfo* cls = eng::Registry::instance().find(op.className);
    return object && cls ? eng::detail::componentOn(object, cls) : nullptr;
}
}  // namespace

bool actionCallResolves(const eng::Component& owner, const std::string& call, const eng::Ref<eng::GameObject>& target) {
    if (call.empty()) return true;
    const eng::OpInfo* op = actionOperation(call);
    return op && componentFor(targetOf(owner, target), *op);
}

void runAction(eng::Component& owner, const std::vector<eng::Ref<eng::GameObject>>& show,
               const std::vector<eng::Ref<eng::GameObject>>& hide, const std::string& call,
               const eng::Ref<eng::GameObject>& target) {
    for (auto& r : show)
        if (eng::GameObject* o = r.get()) o->setActive(true);
    for (auto& r : hide)
        if (eng::GameObject* o = r.get()) o->setActive(false);
    if (call.empty()) return;
    const eng::OpInfo* op = actionOperation(call);
    eng::Component* c = op ? componentFor(targetOf(owner, target), *op) : nullptr;
    if (!c) {
        eng::Log::error(fmt::format("{} {}: call {}: the target or its component is gone", owner.className(),
                                    owner.gameObject().path(), call));
        return;
    }
    // The empty argument list fits because actionOperation lets through only operations without
    // parameters.
    owner.world().guarded(*c, [&] { op->call(*c, {}); });
}

}  // namespace state
