// ActionPlayer: plays a timeline into a running world. Actions due by a frame's start are
// applied before that frame runs, in file order. A reference that does not resolve at its
// action's time is an ActionError naming the action.
//
// The actions with a device behind them (keys, clicks, presses, touches) go through an
// InputRoute: by default straight into the world's Input, a click's pointer released after
// the frame (convoy-sim); the desktop gives its own, which pushes them on the window's event
// queue, so that they take the player's path. Axis and button values, tilt, calls and moves
// have no device behind them and are always written into the world.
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

// Where keys, clicks (a press clicks its widget's point) and touches go.
class InputRoute {
public:
    virtual ~InputRoute() = default;
    // A key goes down (held) or up.
    virtual void key(eng::World& w, eng::Key key, bool held) = 0;
    // The pointer goes down at `p` (pixels from the top-left) and up again.
    virtual void click(eng::World& w, eng::Vec2 p) = 0;
    // A touch's phase at `p` (pixels from the bottom-left). Returns why the route cannot
    // play it, or nothing.
    virtual std::string touch(eng::World& w, int id, eng::TouchPhase phase, eng::Vec2 p) = 0;
    // After every frame.
    virtual void afterFrame(eng::World& w) = 0;
};

// Into the world's Input: a click holds the pointer for the frame and releases it after.
class DirectInput : public InputRoute {
public:
    void key(eng::World& w, eng::Key key, bool held) override;
    void click(eng::World& w, eng::Vec2 p) override;
    std::string touch(eng::World& w, int id, eng::TouchPhase phase, eng::Vec2 p) override;
    void afterFrame(eng::World& w) override;

private:
    bool releasePointer_ = false;
};

class ActionPlayer {
public:
    ActionPlayer() = default;
    explicit ActionPlayer(std::vector<Action> actions) : actions_(std::move(actions)) {}
    // Keys, clicks, presses and touches go to `route` (which must outlive the player) instead
    // of straight into the world.
    void setRoute(InputRoute& route) { route_ = &route; }

    // Applies every action due at unscaled time `now` (seconds since start).
    void applyDue(eng::World& w, double now);
    // After each frame (the direct route releases a pointer that an action pressed).
    void afterFrame(eng::World& w) { route().afterFrame(w); }
    bool done() const { return next_ >= actions_.size(); }
    // Adds actions after the ones there (their times no earlier than the last one's).
    void append(std::vector<Action> actions) {
        for (auto& a : actions) actions_.push_back(std::move(a));
    }
    // Drops the actions not yet applied (a reference of one did not resolve).
    void dropPending() { actions_.resize(next_); }
    // Plays the actions of the program's own devices (pad and focus): convoy-sim feeds them to
    // its input mapping, convoy to a virtual pad and the window's events. Without it they are
    // an ActionError.
    std::function<void(eng::World&, const Action&)> onDevice;
    // Told of each call and move action as it applies: they change the game without any input
    // (a replay's recorder keeps no run they touched).
    std::function<void(const Action&)> onWorldAction;
    // Checks what can be checked before a run: press bindings must name a registered
    // Class.operation. Throws ActionError.
    static void check(const std::vector<Action>& actions);

private:
    void apply(eng::World& w, const Action& a);
    InputRoute& route() { return route_ ? *route_ : direct_; }

    std::vector<Action> actions_;
    std::size_t next_ = 0;
    DirectInput direct_;
    InputRoute* route_ = nullptr;  // null: direct_
};

}  // namespace app
