/*
 * Turns JSON lists of scripted inputs into checked Action records, or into one error message. The
 * two public parsers hand each element to parseAction(), which reads it through a Reader and fills
 * the fields its kind uses; checkPad() then walks the whole list, because whether a pad action is
 * valid depends on those before it. A timeline is sorted by time before that walk, while a
 * request's actions share one moment and keep their order. A single bad action rejects the whole
 * list.
 */
#include "app/shared/Timeline.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "platform/core/Fields.h"

namespace app {

using nlohmann::json;

namespace {
const char* kindName(Action::Kind k) {
    switch (k) {
        case Action::Kind::Axis: return "axis";
        case Action::Kind::Button: return "button";
        case Action::Kind::Key: return "key";
        case Action::Kind::Tilt: return "tilt";
        case Action::Kind::Touch: return "touch";
        case Action::Kind::Press: return "press";
        case Action::Kind::Click: return "click";
        case Action::Kind::Call: return "call";
        case Action::Kind::Move: return "move";
        case Action::Kind::Pad: return "pad";
        case Action::Kind::Focus: return "focus";
    }
    return "?";
}

// Reads typed keys from one action and gathers the verdict in `ok`. It holds references to the
// JSON and the caller's error string, so it must not outlive either.
struct Reader {
    const json& a;
    std::string& error;
    std::string where;
    bool ok = true;
    bool withAt = true;  // "at" is one of the keys (a timeline's actions; a request's take none)

    // Only the first failure sets the message; later ones are consequences or less telling. The
    // false result lets callers chain reads with && and stop at the first bad key.
    bool fail(const std::string& msg) {
        if (ok) error = where + ": " + msg;
        ok = false;
        return false;
    }
    // A missing optional key counts as success and leaves `out` as it was, so callers set the
    // default beforehand.
    bool number(const char* key, double& out, bool required = true) {
        auto it = a.find(key);
        if (it == a.end()) return required ? fail(fmt::format("needs \"{}\"", key)) : true;
        if (!it->is_number() || !std::isfinite(it->get<double>())) return fail(fmt::format("\"{}\" must be a number", key));
        out = it->get<double>();
        return true;
    }
    bool string(const char* key, std::string& out, bool required = true) {
        auto it = a.find(key);
        if (it == a.end()) return required ? fail(fmt::format("needs \"{}\"", key)) : true;
        if (!it->is_string()) return fail(fmt::format("\"{}\" must be a string", key));
        out = it->get<std::string>();
        return true;
    }
    bool boolean(const char* key, bool& out) {
        auto it = a.find(key);
        if (it == a.end()) return fail(fmt::format("needs \"{}\"", key));
        if (!it->is_boolean()) return fail(fmt::format("\"{}\" must be true or false", key));
        out = it->get<bool>();
        return true;
    }
    // Catches misspelled keys. Callers run it after reading the values, so an axis action with
    // "nmae" for "name" is reported as needing "name", not as having an unknown key.
    void onlyKeys(std::initializer_list<const char*> keys) {
        for (auto& item : a.items()) {
            const std::string& k = item.key();
            if ((withAt && k == "at") || k == "do" || k == "comment") continue;
            if (std::none_of(keys.begin(), keys.end(), [&](const char* x) { return k == x; }))
                fail(fmt::format("unknown key \"{}\"", k));
        }
    }
};
// Fails unless `name` is one of `known`, listing them.
void knownName(Reader& r, const char* what, const std::string& name, const std::vector<std::string>& known) {
    if (std::find(known.begin(), known.end(), name) == known.end())
        r.fail(fmt::format("unknown {} \"{}\" (known: {})", what, name, fmt::join(known, ", ")));
}
// {"plug": true | false}, {"axis": NAME, "value": V} or {"button": NAME, "held": B}.
void parsePad(Reader& r, const json& a, Action& act) {
    // Exactly one of the three keys selects the part: {"plug": true, "axis": ...} counts 2 and an
    // empty choice counts 0, and both are refused.
    int parts = static_cast<int>(a.contains("plug")) + static_cast<int>(a.contains("axis")) + static_cast<int>(a.contains("button"));
    if (parts != 1) {
        r.fail("needs one of \"plug\", \"axis\" or \"button\"");
        return;
    }
    std::vector<std::string> names;
    if (a.contains("plug")) {
        act.padPart = Action::PadPart::Plug;
        // The name serves describe() here, which then reads "pad plug" or "pad unplug".
        if (r.boolean("plug", act.held)) act.name = act.held ? "plug" : "unplug";
        r.onlyKeys({"plug"});
    } else if (a.contains("axis")) {
        act.padPart = Action::PadPart::Axis;
        double v = 0;
        if (r.string("axis", act.name) && r.number("value", v)) {
            // The limits come from the axis's own table entry, both ends included, so an axis can
            // have a different range from the -1 to 1 of the plain "axis" action.
            const eng::PadState::AxisInfo* axis = eng::PadState::findAxis(act.name);
            for (auto& x : eng::PadState::axisTable()) names.push_back(x.name);
            if (!axis) r.fail(fmt::format("unknown pad axis \"{}\" (axes: {})", act.name, fmt::join(names, ", ")));
            else if (v < axis->lo || v > axis->hi) r.fail(fmt::format("\"value\" of {} goes from {} to {}", act.name, axis->lo, axis->hi));
        }
        act.value = static_cast<float>(v);
        r.onlyKeys({"axis", "value"});
    } else {
        act.padPart = Action::PadPart::Button;
        // The button is looked up only when both keys were read, so an earlier message is not
        // followed by a pointless lookup.
        if (r.string("button", act.name) && r.boolean("held", act.held) && !eng::PadState::findButton(act.name)) {
            for (auto& b : eng::PadState::buttonTable()) names.push_back(b.name);
            r.fail(fmt::format("unknown pad button \"{}\" (buttons: {})", act.name, fmt::join(names, ", ")));
        }
        r.onlyKeys({"button", "held"});
    }
}

// Declared ahead because the public parsers below call them; the definitions follow in a second
// unnamed namespace, which is the same one within this source file.
std::optional<Action> parseAction(const json& a, std::size_t i, const std::string& file, bool withAt, double now,
                                  std::string& error);
bool checkPad(const std::vector<Action>& actions, const std::string& file, bool& plugged, std::string& error);
}  // namespace

std::string Action::describe() const {
    std::string what = kindName(kind);
    if (kind == Kind::Call) what += " " + (component.empty() ? std::string() : component + ".") + name;
    else if (kind == Kind::Touch) what += " " + std::to_string(touchId);
    else if (!object.empty()) what += " " + object;
    else if (!name.empty()) what += " " + name;
    return fmt::format("{} {} ({} at {} s)", source, index, what, at);
}

std::optional<std::vector<Action>> parseTimeline(const std::string& text, const std::string& file, std::string& error) {
    json doc;
    std::string parseError;
    if (!eng::parseJsonText(text, doc, parseError)) {
        error = file + ":" + parseError;
        return std::nullopt;
    }
    if (!doc.is_array()) {
        error = file + ": a timeline is a JSON array of actions";
        return std::nullopt;
    }
    std::vector<Action> out;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        // The 0 passed as `now` is only a placeholder, since "at" is required here and overwrites
        // it.
        auto act = parseAction(doc[i], i, file, true, 0, error);
        if (!act) return std::nullopt;
        out.push_back(std::move(*act));
    }
    // Stable: actions at the same moment keep their file order.
    std::stable_sort(out.begin(), out.end(), [](const Action& a, const Action& b) { return a.at < b.at; });
    // Checked after sorting, so the pad's state follows time and not file order: an axis at 5 s
    // listed before a plug at 1 s is accepted. Each action's index was set before the sort, so
    // messages still give its place in the file.
    bool plugged = false;
    if (!checkPad(out, file, plugged, error)) return std::nullopt;
    return out;
}

std::optional<std::vector<Action>> parseActions(const json& list, const std::string& where, double now, bool& padPlugged,
                                                std::string& error) {
    if (!list.is_array()) {
        error = where + ": a list of actions";
        return std::nullopt;
    }
    std::vector<Action> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto act = parseAction(list[i], i, where, false, now, error);
        if (!act) return std::nullopt;
        // `source` is a bare pointer, so it must point to text that outlives the action, as a
        // string literal does.
        act->source = "requested action";
        out.push_back(std::move(*act));
    }
    // checkPad() changes its flag as it goes, even when it fails later, so it works on a copy. The
    // caller's state moves on only when the whole list is accepted.
    bool plugged = padPlugged;
    if (!checkPad(out, where, plugged, error)) return std::nullopt;
    padPlugged = plugged;
    return out;
}

namespace {

// Common keys come first, then one branch for each kind, which reads its own keys and ends by
// refusing unknown ones. Branches don't return on an error; they go on with default values, and
// the check of r.ok at the end decides whether the action is returned.
std::optional<Action> parseAction(const json& a, std::size_t i, const std::string& file, bool withAt, double now,
                                  std::string& error) {
    Reader r{a, error, fmt::format("{}: action {}", file, i), true, withAt};
    if (!a.is_object()) {
        r.fail("an action is a JSON object");
        return std::nullopt;
    }
    Action act;
    act.index = i;
    act.at = now;
    std::string what;
    // onlyKeys() would refuse "at" here as well, but this gives the reason instead of calling it
    // an unknown key.
    if (!withAt && a.contains("at")) {
        r.fail("takes no \"at\": the actions of a request apply at once");
        return std::nullopt;
    }
    // The order matters: without a valid "do" there is no kind to choose, and once it is read,
    // messages can name the kind as well as the index.
    if ((withAt && !r.number("at", act.at)) || !r.string("do", what)) return std::nullopt;
    if (act.at < 0) {
        r.fail("\"at\" must not be negative");
        return std::nullopt;
    }
    r.where = fmt::format("{}: action {} ({})", file, i, what);
    if (what == "axis") {
        act.kind = Action::Kind::Axis;
        double v = 0;
        // The result is dropped on purpose; a failure is kept in r.ok, which the range and name
        // checks below consult.
        r.string("name", act.name) && r.number("value", v);
        if (r.ok && (v < -1 || v > 1)) r.fail("\"value\" goes from -1 to 1");
        if (r.ok) knownName(r, "axis", act.name, eng::Input::axisNames());
        act.value = static_cast<float>(v);
        r.onlyKeys({"name", "value"});
    } else if (what == "button") {
        act.kind = Action::Kind::Button;
        if (r.string("name", act.name) && r.boolean("held", act.held))
            knownName(r, "button", act.name, eng::Input::buttonNames());
        r.onlyKeys({"name", "held"});
    } else if (what == "key") {
        act.kind = Action::Kind::Key;
        std::string k;
        if (r.string("key", k) && r.boolean("held", act.held)) {
            auto key = eng::keyFromName(k);
            if (!key) {
                std::vector<std::string> keys;
                // This `i` hides the action's index for the length of the loop; the index is
                // already part of r.where. Value 0 is left out of the listed keys.
                for (int i = 1; i < static_cast<int>(eng::Key::Count); ++i) keys.push_back(eng::keyName(static_cast<eng::Key>(i)));
                r.fail(fmt::format("unknown key \"{}\" (keys: {})", k, fmt::join(keys, ", ")));
            }
            else act.key = *key;
        }
        r.onlyKeys({"key", "held"});
    } else if (what == "tilt") {
        act.kind = Action::Kind::Tilt;
        double x = 0, y = 0, z = 0;
        r.number("x", x) && r.number("y", y) && r.number("z", z);
        act.vec = eng::Vec3(x, y, z);
        r.onlyKeys({"x", "y", "z"});
    } else if (what == "touch") {
        act.kind = Action::Kind::Touch;
        double id = 0, x = 0, y = 0;
        std::string phase;
        if (r.number("id", id) && r.string("phase", phase) && r.number("x", x) && r.number("y", y)) {
            auto p = eng::touchPhaseFromName(phase);
            if (!p) r.fail(fmt::format("unknown phase \"{}\" (began, moved, stationary, ended)", phase));
            else act.phase = *p;
            // JSON numbers are read as doubles, so wholeness is tested here: 2.5 differs from its
            // floor 2 and is refused, while 2.0 passes.
            if (id != std::floor(id) || id < 0 || id > 1000) r.fail("\"id\" must be a small whole number");
        }
        act.touchId = static_cast<int>(id);
        act.point = eng::Vec2(x, y);
        r.onlyKeys({"id", "phase", "x", "y"});
    } else if (what == "press") {
        act.kind = Action::Kind::Press;
        std::string binding;
        r.string("object", act.object, false);
        r.string("binding", binding, false);
        // Equal emptiness means both or neither were given, and either case is refused. An empty
        // string counts as not given.
        if (r.ok && act.object.empty() == binding.empty()) r.fail("needs either \"object\" or \"binding\"");
        act.name = binding;
        r.onlyKeys({"object", "binding"});
    } else if (what == "click") {
        act.kind = Action::Kind::Click;
        double x = 0, y = 0;
        r.number("x", x) && r.number("y", y);
        act.point = eng::Vec2(x, y);
        r.onlyKeys({"x", "y"});
    } else if (what == "call") {
        act.kind = Action::Kind::Call;
        r.string("object", act.object, false);
        r.string("component", act.component) && r.string("op", act.name);
        // Without "args" the action keeps its default, an empty list. Nulls, lists and objects
        // inside it are refused.
        if (auto it = a.find("args"); it != a.end()) {
            if (!it->is_array()) r.fail("\"args\" must be a list");
            else
                for (auto& v : *it)
                    if (!v.is_number() && !v.is_string() && !v.is_boolean())
                        r.fail("arguments are numbers, strings or true/false");
            if (r.ok) act.args = *it;  // flat values only: nothing deep is copied
        }
        r.onlyKeys({"object", "component", "op", "args"});
    } else if (what == "move") {
        act.kind = Action::Kind::Move;
        r.string("object", act.object);
        if (auto it = a.find("position"); it != a.end()) {
            if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
                !(*it)[2].is_number())
                r.fail("\"position\" must be [x, y, z]");
            else {
                act.vec = eng::Vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
                // The flag is needed because [0, 0, 0] is a valid position and equals the default
                // vector.
                act.hasPosition = true;
            }
        }
        r.string("to", act.to, false);
        // True when both or neither are given: with both, true == true; with neither, false ==
        // false.
        if (r.ok && act.hasPosition == !act.to.empty()) r.fail("needs either \"position\" or \"to\"");
        r.onlyKeys({"object", "position", "to"});
    } else if (what == "pad") {
        act.kind = Action::Kind::Pad;
        parsePad(r, a, act);
    } else if (what == "focus") {
        act.kind = Action::Kind::Focus;
        r.boolean("focused", act.held);
        r.onlyKeys({"focused"});
    } else {
        r.fail("unknown action (axis, button, key, tilt, touch, press, click, call, move, pad, focus)");
    }
    if (!r.ok) return std::nullopt;
    return act;
}

// The pad's axes and buttons need it plugged in; it is plugged in and pulled out in turn.
bool checkPad(const std::vector<Action>& actions, const std::string& file, bool& plugged, std::string& error) {
    // Replays the pad actions in list order with `plugged` as the only state. Starting unplugged,
    // plug, axis, unplug passes, but a button after that fails. `plugged` ends as the state after
    // the last action.
    for (const Action& act : actions) {
        if (act.kind != Action::Kind::Pad) continue;
        std::string where = fmt::format("{}: action {} (pad)", file, act.index);
        if (act.padPart == Action::PadPart::Plug) {
            // A plug action must change the state, so plugging in twice or pulling out an absent
            // pad is an error.
            if (act.held == plugged) {
                error = where + (plugged ? ": the pad is plugged in already" : ": no pad is plugged in to pull out");
                return false;
            }
            plugged = act.held;
        } else if (!plugged) {
            // The doubled braces are fmt's escape and print as single ones.
            error = where + fmt::format(": no pad is plugged in at {} s (plug one in first: "
                                        "{{\"do\": \"pad\", \"plug\": true}})", act.at);
            return false;
        }
    }
    return true;
}

}  // namespace

}  // namespace app
