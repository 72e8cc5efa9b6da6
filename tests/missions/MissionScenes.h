// Test support for the mission-level components: a vehicle (a floating box tagged "Player")
// carrying the components under test, markers and solid objects around it, and helpers that
// move the vehicle into them and watch objects show. Scenes go through the scene loader.
// Frames are 0.02 s, one physics step each, so whole seconds land on frames.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "campaign/CampaignScenes.h"
#include "support/EngineFixture.h"

namespace test::missions {

namespace cs = test::campaign;
using cs::Json;

inline constexpr double kDt = 0.02;

// The vehicle at (0, 0, -100), far from everything, with the given components.
inline Json vehicle(Json components, const std::string& tag = "Player") {
    Json comps = Json::array({cs::floatingBody(), cs::solid({1, 1, 1})});
    for (auto& c : components) comps.push_back(c);
    return cs::tagged(cs::object("Car", {0, 0, -100}, comps), tag);
}
// A trigger marker, or a solid object, with a tag (empty: untagged).
inline Json marker(const std::string& name, float x, const std::string& tag, bool active = true) {
    Json o = cs::object(name, {x, 0, 0}, Json::array({cs::trigger({2, 2, 2})}));
    if (!tag.empty()) o = cs::tagged(o, tag);
    return active ? o : cs::inactive(o);
}
inline Json block(const std::string& name, float x, const std::string& tag) {
    Json o = cs::object(name, {x, 0, 20}, Json::array({cs::solid({2, 2, 2})}));
    return tag.empty() ? o : cs::tagged(o, tag);
}
// A group of plain objects, /Name/Child1 ...
inline Json group(const std::string& name, const std::vector<std::string>& children) {
    Json kids = Json::array();
    for (auto& c : children) kids.push_back(cs::object(c));
    return cs::object(name, {0, 0, 0}, Json::array(), kids);
}

class MissionTest : public EngineTest {
protected:
    eng::GameObject& at(const std::string& path) {
        eng::GameObject* o = world.findPath(path);
        if (!o) throw std::runtime_error("no " + path);
        return *o;
    }
    bool shown(const std::string& path) { return at(path).activeInHierarchy(); }
    template <class T> T& comp(const std::string& path) {
        T* c = at(path).getComponent<T>();
        if (!c) throw std::runtime_error("no component on " + path);
        return *c;
    }
    double now() const { return world.time().time; }

    // Loads the scene and runs its first frame.
    void start(Json objects) {
        loadText(cs::scene(objects));
        frames(1, kDt);
    }
    // Moves the vehicle onto an object and runs the frame in which the contact begins.
    // Returns the scaled time of that frame.
    double touch(const std::string& path) {
        at("/Car").transform().setPosition(at(path).transform().position());
        frames(1, kDt);
        return now();
    }
    // Moves the vehicle back out into the open and runs a frame (contacts end).
    void leave() {
        at("/Car").transform().setPosition({0, 0, -100});
        frames(1, kDt);
    }
    // Runs frames until `path` shows, at most `limit` scaled seconds after t0; returns the
    // scaled seconds since t0 at which it showed, or -1.
    double showsAfter(const std::string& path, double t0, double limit = 20) {
        while (!shown(path)) {
            if (now() - t0 > limit + 1e-6) return -1;
            frames(1, kDt);
        }
        return now() - t0;
    }
    // Runs frames until `seconds` of scaled time after t0 have passed.
    void runUntil(double t0, double seconds) {
        while (now() - t0 < seconds - 1e-6) frames(1, kDt);
    }
    int logCount(eng::LogLevel level, const std::string& text) const {
        int n = 0;
        for (auto& l : log.lines()) n += l.level == level && l.text == text;
        return n;
    }
};

}  // namespace test::missions
