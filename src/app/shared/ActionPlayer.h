// ActionPlayer: plays a timeline into a running world. Actions due by a frame's start are
// applied before that frame runs, in file order; a pointer pressed by a click or a press is
// released after the frame. A reference that does not resolve at its action's time is an
// ActionError naming the action.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/shared/Timeline.h"

namespace eng {
class Component;
class GameObject;
class World;
}  // namespace eng

namespace app {

struct ActionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// "/Path/To", "tag:NAME" (first active with the tag), "name:NAME" (first active with the name).
eng::GameObject* resolveObject(eng::World& w, const std::string& ref);
// The component of a class on the referenced object; with no object, the first in the scene.
eng::Component* resolveComponent(eng::World& w, const std::string& objectRef, const std::string& className);

class ActionPlayer {
public:
    ActionPlayer() = default;
    explicit ActionPlayer(std::vector<Action> actions) : actions_(std::move(actions)) {}

    // Applies every action due at unscaled time `now` (seconds since start).
    void applyDue(eng::World& w, double now);
    // Releases a pointer that an action pressed for one frame.
    void afterFrame(eng::World& w);
    bool done() const { return next_ >= actions_.size(); }
    // Plays the actions of the program's own devices (pad and focus): convoy-sim feeds them to
    // its input mapping, convoy to a virtual pad and the window's events. Without it they are
    // an ActionError.
    std::function<void(eng::World&, const Action&)> onDevice;
    // Checks what can be checked before a run: press bindings must name a registered
    // Class.operation. Throws ActionError.
    static void check(const std::vector<Action>& actions);

private:
    void apply(eng::World& w, const Action& a);

    std::vector<Action> actions_;
    std::size_t next_ = 0;
    bool releasePointer_ = false;
};

}  // namespace app
