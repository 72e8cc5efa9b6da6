// Timeline: the scripted inputs of a run (convoy-sim, or convoy for screenshots), a JSON array of actions, each with "at"
// (unscaled seconds since start) and "do". See docs/convoy-sim.md for every action.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace app {

struct Action {
    enum class Kind { Axis, Button, Key, Tilt, Touch, Press, Click, Call, Move, Pad, Focus };
    // A pad action plugs the pad in or pulls it out, moves an axis or holds a button.
    enum class PadPart { Plug, Axis, Button };
    Kind kind;
    double at = 0;
    std::size_t index = 0;  // position in the file, for messages
    const char* source = "timeline action";  // what messages call it: "timeline action 3 (...)"
    std::string name;       // axis / button name (the pad's too); operation for call
    float value = 0;
    bool held = false;      // button, key; pad: plugged in, button held; focus: focused
    PadPart padPart = PadPart::Plug;
    eng::Key key = eng::Key::None;
    eng::Vec3 vec{0, 0, 0};  // tilt; move position
    int touchId = 0;
    eng::TouchPhase phase = eng::TouchPhase::Began;
    eng::Vec2 point{0, 0};   // touch / click position
    std::string object;      // object reference (may be empty for call)
    std::string component;   // call: class name
    std::string to;          // move: reference of the object whose position to take
    bool hasPosition = false;
    nlohmann::json args = nlohmann::json::array();
    std::string describe() const;  // "action 3 (call Play_Level.pause at 2 s)"
};

// Parses a timeline; on failure, `error` names the action and what is wrong.
std::optional<std::vector<Action>> parseTimeline(const std::string& text, const std::string& file, std::string& error);
// Parses a list of actions that apply at once (convoy-sim --serve's requests): the actions
// of a timeline without "at", all at `now`. `padPlugged` is whether the pad is plugged in
// before them; on success it is whether it is after them. On failure, `error` starts with
// `where` and names the action and what is wrong.
std::optional<std::vector<Action>> parseActions(const nlohmann::json& list, const std::string& where, double now,
                                                bool& padPlugged, std::string& error);

}  // namespace app
