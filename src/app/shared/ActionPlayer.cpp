/*
 * Carries out timeline actions on a world, turning each one into input, a call on a component or a
 * move of an object. applyDue walks the list with one index and hands each due action to apply,
 * which looks up its targets at that moment and throws an ActionError built from the action's
 * description when something does not fit. A press ends up as a click, so both share the route's
 * handling of the pointer. With the direct route, afterFrame has to follow the frame, or a clicked
 * pointer stays down.
 */
#include "app/shared/ActionPlayer.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace app {

using nlohmann::json;

// The prefix picks the search and is cut off, so "tag:Player" looks for "Player"; a path keeps its
// leading slash. Text with none of the three forms, the empty string included, gives null and is
// not tried as a name.
eng::GameObject* resolveObject(eng::World& w, const std::string& ref) {
    if (ref.starts_with("tag:")) return w.findWithTag(ref.substr(4));
    if (ref.starts_with("name:")) return w.find(ref.substr(5));
    if (ref.starts_with("/")) return w.findPath(ref);
    return nullptr;
}

// Null can mean that the object is missing or that it lacks the component; callers cannot tell
// which.
eng::Component* resolveComponent(eng::World& w, const std::string& objectRef, const std::string& cls) {
    if (objectRef.empty()) return w.findComponent(cls, true);
    eng::GameObject* o = resolveObject(w, objectRef);
    return o ? o->getComponent(cls) : nullptr;
}

void DirectInput::key(eng::World& w, eng::Key key, bool held) { w.input().setKey(key, held); }

void DirectInput::click(eng::World& w, eng::Vec2 p) {
    // The pointer is left down so that the coming frame sees it held; the flag makes afterFrame
    // lift it.
    w.input().setPointer(p, true);
    releasePointer_ = true;
}

std::string DirectInput::touch(eng::World& w, int id, eng::TouchPhase phase, eng::Vec2 p) {
    w.input().setTouch(id, phase, p);
    // The empty string means played: this route never refuses a touch.
    return {};
}

void DirectInput::afterFrame(eng::World& w) {
    if (!releasePointer_) return;
    // Released at its current position, so that letting go does not also move the pointer.
    w.input().setPointer(w.input().pointerPosition(), false);
    releasePointer_ = false;
}

void ActionPlayer::apply(eng::World& w, const Action& a) {
    eng::Input& in = w.input();
    switch (a.kind) {
        case Action::Kind::Axis: in.setAxis(a.name, a.value); break;
        case Action::Kind::Button: in.setButton(a.name, a.held); break;
        case Action::Kind::Key: route().key(w, a.key, a.held); break;
        case Action::Kind::Tilt: in.setAcceleration(a.vec); break;
        case Action::Kind::Touch:
            if (std::string why = route().touch(w, a.touchId, a.phase, a.point); !why.empty())
                throw ActionError(fmt::format("{}: {}", a.describe(), why));
            break;
        case Action::Kind::Click: route().click(w, a.point); break;
        case Action::Kind::Press: {
            // A click on the widget's centre: the UI hit-testing decides who takes it (a lock
            // covering the button, say).
            eng::GameObject* o = nullptr;
            // With an object given, it must resolve. Without one, o stays null and the widget is
            // found below by the operation its button is bound to, so pressPoint gets either an
            // object or a binding.
            if (!a.object.empty() && !(o = resolveObject(w, a.object)))
                throw ActionError(fmt::format("{}: no object {}", a.describe(), a.object));
            eng::Vec2 p{0, 0};
            if (!w.gui() || !w.gui()->pressPoint(w, o, a.object.empty() ? a.name : std::string(), p))
                throw ActionError(fmt::format("{}: {}", a.describe(),
                                           o ? "no active widget on " + a.object : "no active button bound to " + a.name));
            route().click(w, p);
            break;
        }
        case Action::Kind::Call: {
            // The listener is told before anything is checked or changed, so it also hears of a
            // call that then throws.
            if (onWorldAction) onWorldAction(a);
            eng::Component* c = resolveComponent(w, a.object, a.component);
            // Tested before the null component, so that a misspelt class is reported as unknown
            // instead of as missing from the scene.
            if (!eng::Registry::instance().find(a.component))
                throw ActionError(fmt::format("{}: unknown component class \"{}\"", a.describe(), a.component));
            if (!c)
                throw ActionError(fmt::format("{}: no {} {}", a.describe(), a.component,
                                           a.object.empty() ? "in the scene" : "on " + a.object));
            const eng::OpInfo* op = c->classInfo().findOp(a.name);
            if (!op) throw ActionError(fmt::format("{}: {} has no operation \"{}\"", a.describe(), a.component, a.name));
            // Equal counts are what keep paramTypes[i] within range in the loop below.
            if (a.args.size() != op->paramTypes.size())
                throw ActionError(fmt::format("{}: {}.{} takes {} argument(s), got {}", a.describe(), a.component, a.name,
                                           op->paramTypes.size(), a.args.size()));
            std::vector<eng::OpArg> args;
            for (std::size_t i = 0; i < a.args.size(); ++i) {
                const json& v = a.args[i];
                const std::string& type = op->paramTypes[i];
                // Whole numbers and booleans stand in for each other, and a float takes any
                // number: 3 passes for a float, 1.5 fails for an int, true fails for a float. A
                // parameter of any other type is refused.
                bool ok = (type == "string" && v.is_string()) || ((type == "int" || type == "bool") && (v.is_number_integer() || v.is_boolean())) ||
                          (type == "float" && v.is_number());
                if (!ok)
                    throw ActionError(fmt::format("{}: argument {} must be a {}", a.describe(), i + 1, type));
                if (v.is_string()) args.emplace_back(v.get<std::string>());
                else if (v.is_boolean()) args.emplace_back(v.get<bool>() ? 1 : 0);
                else if (type == "float") args.emplace_back(v.get<float>());
                else args.emplace_back(v.get<int>());
            }
            w.guarded(*c, [&] { op->call(*c, args); });
            break;
        }
        case Action::Kind::Pad:
        case Action::Kind::Focus:
            // Without this test an unset callback would throw std::bad_function_call, which does
            // not name the action.
            if (!onDevice) throw ActionError(fmt::format("{}: this program plays no device actions", a.describe()));
            onDevice(w, a);
            break;
        case Action::Kind::Move: {
            if (onWorldAction) onWorldAction(a);
            eng::GameObject* o = resolveObject(w, a.object);
            if (!o) throw ActionError(fmt::format("{}: no object {}", a.describe(), a.object));
            eng::Vec3 p = a.vec;
            // The target's position is copied once, when the action applies; the object does not
            // follow it afterwards.
            if (!a.hasPosition) {
                eng::GameObject* t = resolveObject(w, a.to);
                if (!t) throw ActionError(fmt::format("{}: no object {}", a.describe(), a.to));
                p = t->transform().position();
            }
            o->transform().setPosition(p);
            // teleport is given only the object, so the transform must already hold the new
            // position.
            if (auto* ph = w.physics()) ph->teleport(*o);
            break;
        }
    }
}

void ActionPlayer::check(const std::vector<Action>& actions) {
    // Only presses by binding are checked. Object references depend on the scene at the action's
    // time and are left to apply.
    for (auto& a : actions)
        if (a.kind == Action::Kind::Press && a.object.empty()) {
            const eng::OpInfo& setActive = eng::OpBinding::setActiveOp();
            if (a.name == setActive.className + "." + setActive.name) continue;
            auto dot = a.name.find('.');
            // "Door.Open" splits at the first dot into class "Door" and operation "Open". Without
            // a dot cls is null, and the test below stops before it cuts the name.
            const eng::ClassInfo* cls = dot == std::string::npos ? nullptr : eng::Registry::instance().find(a.name.substr(0, dot));
            if (!cls || !cls->findOp(a.name.substr(dot + 1)))
                throw ActionError(fmt::format("{}: \"{}\" is not a registered Class.operation", a.describe(), a.name));
        }
}

// The small margin absorbs rounding: ten steps of 0.1 add up to just under 1.0, and an action at
// 1.0 is still due. The index moves on before apply runs, so an action that throws is not tried
// again. The loop stops at the first action not yet due, so times must not decrease along the
// list.
void ActionPlayer::applyDue(eng::World& w, double now) {
    while (next_ < actions_.size() && actions_[next_].at <= now + 1e-9) apply(w, actions_[next_++]);
}

}  // namespace app
