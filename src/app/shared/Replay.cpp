/*
 * Records level runs as a starting snapshot, frame deltas and input events, stores them as JSON,
 * and reads them back for playback, the menu's list and the ghost. ReplayRecorder hooks into a
 * world: a scene start takes the snapshot, beforeFrame files the waiting inputs and the delta
 * under a frame number, and afterFrame samples the vehicle and ends the recording once the run has
 * ended. The two must bracket each frame, because input seen between them is not recorded. For
 * playback, loadReplay checks a file, startReplayWorld restores the snapshot, and
 * applyReplayInputs feeds the events by frame.
 */
#include "app/shared/Replay.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string_view>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "app/shared/AppSetup.h"
#include "platform/core/Assets.h"
#include "platform/core/Build.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/GuiSystem.h"
#include "platform/render/MeshRenderer.h"
#include "race/RaceLaps.h"
#include "state/GameState.h"
#include "state/LevelTarget.h"
#include "state/RunTimes.h"
#include "state/Settings.h"
#include "ui/LevelClock.h"

namespace app {

namespace fs = std::filesystem;
using nlohmann::json;
using ojson = nlohmann::ordered_json;

namespace {

// [SECTION] Input events as JSON

using Kind = eng::InputEvent::Kind;

// Axes at zero and released buttons are left out to keep entries short; the reader leaves absent
// members at their PadState defaults.
ojson padJson(const eng::PadState& p) {
    ojson o{{"connected", p.connected}};
    for (auto& a : eng::PadState::axisTable())
        if (p.*(a.member) != 0) o[a.name] = p.*(a.member);
    for (auto& b : eng::PadState::buttonTable())
        if (p.*(b.member)) o[b.name] = true;
    return o;
}

// Compares exactly, with no tolerance, so the smallest axis movement counts as a new state to
// record.
bool samePad(const eng::PadState& a, const eng::PadState& b) {
    if (a.connected != b.connected) return false;
    for (auto& x : eng::PadState::axisTable())
        if (a.*(x.member) != b.*(x.member)) return false;
    for (auto& x : eng::PadState::buttonTable())
        if (a.*(x.member) != b.*(x.member)) return false;
    return true;
}

// The inverse of eventFrom: names and keys written here must match the ones read there, and a
// change to either side needs a new format number.
ojson eventJson(const ReplayInput& in) {
    ojson o{{"frame", in.frame}};
    if (in.screen) {
        o["do"] = "screen";
        o["w"] = in.size.x;
        o["h"] = in.size.y;
        return o;
    }
    const eng::InputEvent& e = in.event;
    // Device events share the "do" name of their plain counterparts; the extra "device" flag at
    // the end is what lets the reader tell them apart.
    const bool device = e.kind == Kind::DeviceKey || e.kind == Kind::DeviceAxis || e.kind == Kind::DeviceButton;
    switch (e.kind) {
        case Kind::Key:
        case Kind::DeviceKey:
            o["do"] = "key", o["key"] = eng::keyName(e.key), o["held"] = e.held;
            break;
        case Kind::Axis:
        case Kind::DeviceAxis:
            o["do"] = "axis", o["name"] = e.name, o["value"] = e.value;
            break;
        case Kind::Button:
        case Kind::DeviceButton:
            o["do"] = "button", o["name"] = e.name, o["held"] = e.held;
            break;
        case Kind::Touch:
            o["do"] = "touch", o["id"] = e.id, o["phase"] = eng::touchPhaseName(e.phase), o["x"] = e.point.x,
            o["y"] = e.point.y;
            break;
        case Kind::Tilt: o["do"] = "tilt", o["x"] = e.vec.x, o["y"] = e.vec.y, o["z"] = e.vec.z; break;
        case Kind::Pointer: o["do"] = "pointer", o["x"] = e.point.x, o["y"] = e.point.y, o["held"] = e.held; break;
        case Kind::Pad: o["do"] = "padState", o["state"] = padJson(e.pad); break;
        case Kind::Focus: o["do"] = "focus", o["focused"] = e.held; break;
        case Kind::ReleaseAll: o["do"] = "release"; break;
    }
    if (device) o["device"] = true;
    return o;
}

// A small reader that names the entry and key of what is wrong.
struct Reader {
    const json& o;
    std::string where;
    // Refers to the caller's string, and is written only on failure.
    std::string& error;
    bool ok = true;
    // Keeps the first failure only, so later checks can run on without hiding the original cause.
    // It returns false so that a caller can fail and return in one expression.
    bool fail(const std::string& what) {
        if (ok) error = where + ": " + what;
        ok = false;
        return false;
    }
    // Returns a pointer into the JSON object, valid as long as that object is, or null after
    // recording the missing key as the failure.
    const json* get(const char* key) {
        auto it = o.find(key);
        if (it == o.end()) {
            fail(fmt::format("needs \"{}\"", key));
            return nullptr;
        }
        return &*it;
    }
    // A missing or mistyped value gives 0, which is only a filler: eventFrom looks at ok before it
    // hands out the event.
    float num(const char* key) {
        const json* v = get(key);
        if (!v) return 0;
        if (!v->is_number()) return fail(fmt::format("\"{}\" must be a number", key)), 0.0f;
        return v->get<float>();
    }
    bool flag(const char* key) {
        const json* v = get(key);
        if (!v) return false;
        if (!v->is_boolean()) return fail(fmt::format("\"{}\" must be true or false", key));
        return v->get<bool>();
    }
    std::string str(const char* key) {
        const json* v = get(key);
        if (!v) return {};
        if (!v->is_string()) return fail(fmt::format("\"{}\" must be a string", key)), std::string();
        return v->get<std::string>();
    }
};

// Reads one entry of the inputs list, where i serves only to name the entry in messages. Fields
// are read without stopping at the first failure, and the single test of r.ok at the end decides
// whether the event is returned.
std::optional<ReplayInput> eventFrom(const json& o, std::size_t i, std::string& error) {
    Reader r{o, fmt::format("inputs entry {}", i), error};
    if (!o.is_object()) return r.fail("an input is a JSON object"), std::nullopt;
    ReplayInput in;
    const json* f = r.get("frame");
    if (!f) return std::nullopt;
    // Numbers with a fraction, such as 3.5, and negative ones are refused, as a frame is an index
    // into the deltas.
    if (!f->is_number_integer() || f->get<long long>() < 0) return r.fail("\"frame\" must be a whole number"), std::nullopt;
    in.frame = f->get<long long>();
    const std::string what = r.str("do");
    // A "device" that is present but not a boolean makes value() throw; fromJson, which calls this
    // inside its try block, reports it as a damaged replay.
    const bool device = o.value("device", false);
    eng::InputEvent& e = in.event;
    if (what == "screen") {
        in.screen = true;
        in.size = eng::Vec2(r.num("w"), r.num("h"));
    } else if (what == "key") {
        e.kind = device ? Kind::DeviceKey : Kind::Key;
        auto k = eng::keyFromName(r.str("key"));
        if (r.ok && !k) r.fail("unknown key");
        // The fallback only lets the code run on after an unknown name; the event is discarded
        // below.
        e.key = k.value_or(eng::Key::None);
        e.held = r.flag("held");
    } else if (what == "axis") {
        e.kind = device ? Kind::DeviceAxis : Kind::Axis;
        e.name = r.str("name");
        e.value = r.num("value");
    } else if (what == "button") {
        e.kind = device ? Kind::DeviceButton : Kind::Button;
        e.name = r.str("name");
        e.held = r.flag("held");
    } else if (what == "touch") {
        e.kind = Kind::Touch;
        e.id = static_cast<int>(r.num("id"));
        auto p = eng::touchPhaseFromName(r.str("phase"));
        if (r.ok && !p) r.fail("unknown touch phase");
        e.phase = p.value_or(eng::TouchPhase::Began);
        e.point = eng::Vec2(r.num("x"), r.num("y"));
    } else if (what == "tilt") {
        e.kind = Kind::Tilt;
        e.vec = eng::Vec3(r.num("x"), r.num("y"), r.num("z"));
    } else if (what == "pointer") {
        e.kind = Kind::Pointer;
        e.point = eng::Vec2(r.num("x"), r.num("y"));
        e.held = r.flag("held");
    } else if (what == "padState") {
        e.kind = Kind::Pad;
        const json* st = r.get("state");
        if (st && !st->is_object()) r.fail("\"state\" must be an object");
        if (st && st->is_object()) {
            e.pad.connected = st->value("connected", false);
            // Names missing from the state, or holding another type, leave the member at its
            // default instead of failing the entry.
            for (auto& a : eng::PadState::axisTable())
                if (auto it = st->find(a.name); it != st->end() && it->is_number()) e.pad.*(a.member) = it->get<float>();
            for (auto& b : eng::PadState::buttonTable())
                if (auto it = st->find(b.name); it != st->end() && it->is_boolean()) e.pad.*(b.member) = it->get<bool>();
        }
    } else if (what == "focus") {
        e.kind = Kind::Focus;
        e.held = r.flag("focused");
    } else if (what == "release") {
        e.kind = Kind::ReleaseAll;
    } else if (r.ok) {
        // Reached only when "do" was read as a string, so a missing "do" keeps its own message.
        r.fail(fmt::format("unknown input \"{}\"", what));
    }
    if (!r.ok) return std::nullopt;
    return in;
}

// The channel an event writes (empty: one that is not a state, a touch or a release).
std::string channel(const eng::InputEvent& e) {
    // Letter case keeps device writes apart from plain ones, and the prefix keeps kinds apart:
    // axis "Fire" is "aFire", button "Fire" is "bFire" and the same button from a device is
    // "BFire". Each therefore has its own last state in the recorder.
    switch (e.kind) {
        case Kind::Key: return fmt::format("k{}", static_cast<int>(e.key));
        case Kind::DeviceKey: return fmt::format("K{}", static_cast<int>(e.key));
        case Kind::Axis: return "a" + e.name;
        case Kind::DeviceAxis: return "A" + e.name;
        case Kind::Button: return "b" + e.name;
        case Kind::DeviceButton: return "B" + e.name;
        case Kind::Tilt: return "tilt";
        case Kind::Pointer: return "pointer";
        case Kind::Pad: return "pad";
        case Kind::Focus: return "focus";
        case Kind::Touch:
        case Kind::ReleaseAll: return {};
    }
    return {};
}

// Compares only the part that is the state of the kind; the caller has already matched the
// channel, so names and keys are not compared again.
bool sameState(const eng::InputEvent& a, const eng::InputEvent& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case Kind::Axis:
        case Kind::DeviceAxis: return a.value == b.value;
        case Kind::Tilt: return a.vec == b.vec;
        case Kind::Pointer: return a.point == b.point && a.held == b.held;
        case Kind::Pad: return samePad(a.pad, b.pad);
        // Keys, buttons and focus are all described by held. Touches and releases have no channel,
        // so tap does not bring them here.
        default: return a.held == b.held;
    }
}

// [SECTION] The header's values

json prefJson(const eng::PrefValue& v) {
    return std::visit([](auto& x) { return json(x); }, v);
}

// Class-level values that hold scene objects name objects of the world that recorded them:
// they are not carried into another world (the scene's own managers set them again).
bool carried(const eng::ClassValueInfo& cv) {
    // A case-sensitive search anywhere in the type name, so a list type whose name contains
    // "object" is left out as well. startReplayWorld applies the same test to what a file holds.
    return cv.typeName.find("object") == std::string::npos && cv.typeName.find("transform") == std::string::npos &&
           cv.typeName.find("reference") == std::string::npos;
}

// Keys have the form Class.field, the form in which startReplayWorld looks them up again.
json classValuesJson() {
    json out = json::object();
    eng::FieldSaveContext ctx;
    for (auto& c : eng::Registry::instance().classes())
        for (auto& cv : c->classValues)
            if (carried(cv)) out[c->name + "." + cv.name] = cv.get(ctx);
    return out;
}

json controlsJson(const eng::Controls& c) {
    json bindings = json::object(), pads = json::object();
    for (auto& [name, keys] : c.bindings) bindings[name] = eng::Controls::format(keys);
    for (auto& [name, button] : c.padButtons) pads[name] = button;
    return json{{"mode", c.mode == eng::Controls::Mode::Touch ? "touch" : "keyboard"},
                {"padDeadzone", c.padDeadzone},
                {"tiltSensitivity", c.tiltSensitivity},
                {"bindings", bindings},
                {"padButtons", pads}};
}

// Lenient by design of its checks: a value that is not an object gives default controls, missing
// keys take their defaults, and a binding that is not a string or does not parse is skipped
// without a message.
eng::Controls controlsFrom(const json& j) {
    eng::Controls c;
    if (!j.is_object()) return c;
    c.mode = j.value("mode", std::string("keyboard")) == "touch" ? eng::Controls::Mode::Touch : eng::Controls::Mode::Keyboard;
    c.padDeadzone = j.value("padDeadzone", eng::Controls::kDefaultDeadzone);
    c.tiltSensitivity = j.value("tiltSensitivity", 1.0f);
    if (auto it = j.find("bindings"); it != j.end() && it->is_object())
        for (auto& [name, v] : it->items())
            if (v.is_string())
                if (auto keys = eng::Controls::parse(v.get<std::string>())) c.bindings[name] = *keys;
    if (auto it = j.find("padButtons"); it != j.end() && it->is_object())
        for (auto& [name, v] : it->items())
            if (v.is_string()) c.padButtons[name] = v.get<std::string>();
    return c;
}

std::string readText(const fs::path& p, bool& ok) {
    std::ifstream in(p, std::ios::binary);
    // Tells whether the file could be opened, which separates an empty file (true, with empty
    // text) from a missing one.
    ok = static_cast<bool>(in);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

// [SECTION] The file

ojson Replay::toJson() const {
    // Uses the ordered JSON type so that keys come out in the order they are set here, with the
    // short header first and the long lists last.
    ojson o;
    o["format"] = format;
    o["program"] = program;
    o["build"] = build;
    o["scene"] = scene;
    o["sceneName"] = sceneName;
    o["level"] = level;
    o["sceneHash"] = sceneHash;
    o["files"] = files;
    o["seed"] = seed;
    o["random"] = random;
    o["start"] = ojson{{"time", startTime}, {"unscaledTime", startUnscaled}, {"timeScale", timeScale}};
    o["screen"] = {screen.x, screen.y};
    o["classValues"] = classValues;
    o["prefs"] = prefs;
    o["controls"] = controls;
    o["completion"] = ojson{{"frame", completionFrame}, {"time", completionTime}};
    o["deltas"] = deltas;
    ojson ins = ojson::array();
    for (auto& in : inputs) ins.push_back(eventJson(in));
    o["inputs"] = std::move(ins);
    ojson traj = ojson::array();
    // Rotations are stored as x, y, z, w, while the Quat constructor in fromJson takes w first.
    for (auto& s : trajectory)
        traj.push_back(ojson{{"t", s.t},
                             {"p", {s.position.x, s.position.y, s.position.z}},
                             {"r", {s.rotation.x, s.rotation.y, s.rotation.z, s.rotation.w}}});
    o["trajectory"] = std::move(traj);
    return o;
}

// Checks the format number before anything else, so a file of another format gets a message about
// its version and not about a missing key. On failure error holds the reason and nothing is
// returned, so a caller gets a whole replay or none.
std::optional<Replay> Replay::fromJson(const json& doc, std::string& error) {
    if (!doc.is_object()) return error = "a replay is a JSON object", std::nullopt;
    auto f = doc.find("format");
    if (f == doc.end() || !f->is_number_integer())
        return error = "no format version (\"format\"): not a replay of this program", std::nullopt;
    if (f->get<long long>() != kReplayFormat)
        return error = fmt::format("format version {} is unknown to this program (it reads version {})", f->dump(),
                                   kReplayFormat),
               std::nullopt;
    Replay r;
    // at() throws on a missing key or index and get() on a wrong type; the handler below turns
    // both, and the exceptions thrown here, into one "damaged replay" message.
    try {
        r.program = doc.at("program").get<std::string>();
        r.build = doc.at("build").get<std::string>();
        r.scene = doc.at("scene").get<int>();
        r.sceneName = doc.at("sceneName").get<std::string>();
        r.level = doc.at("level").get<int>();
        r.sceneHash = doc.at("sceneHash").get<std::string>();
        r.files = doc.at("files").get<std::vector<std::string>>();
        r.seed = doc.at("seed").get<unsigned long long>();
        r.random = doc.at("random").get<std::string>();
        const json& st = doc.at("start");
        r.startTime = st.at("time").get<double>();
        r.startUnscaled = st.at("unscaledTime").get<double>();
        r.timeScale = st.at("timeScale").get<float>();
        const json& sc = doc.at("screen");
        r.screen = eng::Vec2(sc.at(0).get<float>(), sc.at(1).get<float>());
        r.classValues = doc.at("classValues");
        r.prefs = doc.at("prefs");
        r.controls = doc.at("controls");
        if (!r.classValues.is_object() || !r.prefs.is_object()) throw std::runtime_error("classValues and prefs are objects");
        const json& c = doc.at("completion");
        r.completionFrame = c.at("frame").get<long long>();
        r.completionTime = c.at("time").get<double>();
        r.deltas = doc.at("deltas").get<std::vector<double>>();
        // A negative or infinite delta would run the clock backwards or break it during playback.
        for (double d : r.deltas)
            if (!std::isfinite(d) || d < 0) throw std::runtime_error("a frame delta is not a time");
        const json& ins = doc.at("inputs");
        if (!ins.is_array()) throw std::runtime_error("\"inputs\" is a list");
        // Frames may repeat but not go down, for example 0, 0, 3. applyReplayInputs relies on
        // this, since it walks the list once with a cursor and stops at the first later frame.
        long long last = 0;
        for (std::size_t i = 0; i < ins.size(); ++i) {
            auto in = eventFrom(ins[i], i, error);
            // eventFrom has already set error to the entry and key at fault.
            if (!in) return std::nullopt;
            if (in->frame < last) return error = fmt::format("inputs entry {}: frames go in order", i), std::nullopt;
            last = in->frame;
            r.inputs.push_back(std::move(*in));
        }
        for (auto& s : doc.at("trajectory")) {
            ReplaySample x;
            x.t = s.at("t").get<double>();
            const json& p = s.at("p");
            const json& q = s.at("r");
            x.position = eng::Vec3(p.at(0).get<float>(), p.at(1).get<float>(), p.at(2).get<float>());
            // The file's order is x, y, z, w, so index 3 goes first.
            x.rotation = eng::Quat(q.at(3).get<float>(), q.at(0).get<float>(), q.at(1).get<float>(), q.at(2).get<float>());
            r.trajectory.push_back(x);
        }
    } catch (const std::exception& e) {
        error = fmt::format("damaged replay: {}", e.what());
        return std::nullopt;
    }
    // The completion frame is a count starting at 1, not an index: with 600 deltas, 1 to 600 are
    // accepted. A replay with no deltas fails here too.
    if (r.completionFrame < 1 || r.completionFrame > static_cast<long long>(r.deltas.size()))
        return error = fmt::format("damaged replay: completion frame {} of {} frames", r.completionFrame, r.deltas.size()),
               std::nullopt;
    return r;
}

// Expects samples in rising time order. Times outside the recorded range give the first or last
// sample unchanged, so a ghost waits at its start and stays at its end.
std::optional<ReplaySample> Replay::poseAt(double t) const {
    if (trajectory.empty()) return std::nullopt;
    if (t <= trajectory.front().t) return trajectory.front();
    if (t >= trajectory.back().t) return trajectory.back();
    // Finds the first sample later than t. The two returns above leave t strictly inside the
    // range, so hi is neither the first sample nor the end and hi - 1 exists.
    auto hi = std::upper_bound(trajectory.begin(), trajectory.end(), t,
                               [](double v, const ReplaySample& s) { return v < s.t; });
    const ReplaySample& b = *hi;
    const ReplaySample& a = *(hi - 1);
    const double span = b.t - a.t;
    // The share of the way from a to b: with samples at 1.0 and 1.1, t = 1.025 gives 0.25.
    const float k = span > 0 ? static_cast<float>((t - a.t) / span) : 0.0f;
    ReplaySample out;
    out.t = t;
    out.position = a.position + (b.position - a.position) * k;
    // Turns along the arc between the two rotations, where mixing the components linearly would
    // not keep unit length.
    out.rotation = glm::slerp(a.rotation, b.rotation, k);
    return out;
}

// Folds names and contents into one 64-bit value, written as 16 hex digits. The result depends on
// the order of the list, so it must be computed from the list as stored in the replay.
std::string hashFiles(const fs::path& root, const std::vector<std::string>& files) {
    // This start value and the multiplier below are in effect part of the file format: with either
    // changed, stored replays would no longer match their scenes.
    std::uint64_t h = 1469598103934665603ull;
    auto add = [&h](const std::string& bytes) {
        for (unsigned char c : bytes) {
            h ^= c;
            h *= 1099511628211ull;
        }
    };
    for (const std::string& f : files) {
        add(f);
        // The zero byte marks where a name ends, so that "ab" followed by "c" does not hash like
        // "a" followed by "bc".
        add(std::string(1, '\0'));
        bool ok = false;
        // A name stored as an absolute path replaces root here, by the rules of path joining.
        std::string text = readText(root / f, ok);
        // An unreadable file adds a marker instead of stopping, so removing a template changes the
        // hash just as editing it does.
        add(ok ? text : std::string("\x01missing"));
        add(std::string(1, '\0'));
    }
    return fmt::format("{:016x}", h);
}

// Writes to a temporary file beside the target and renames it over the target, so a reader finds
// either the old file or the complete new one. The temporary file must be in the same folder,
// since rename does not work across file systems. On failure error is set and an existing target
// is left as it was.
bool writeFileAtomically(const fs::path& path, const std::string& text, std::string& error,
                         const std::function<void(std::size_t)>& progress) {
    std::error_code ec;
    // The result is not looked at: if the folder could not be made, the open below fails and gives
    // the reason.
    fs::create_directories(path.parent_path(), ec);
    fs::path part = path;
    // The process id keeps two running programs from writing into the same temporary file.
    part += fmt::format(".partial-{}", ::getpid());
    int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return error = fmt::format("{}: {}", part.string(), std::strerror(errno)), false;
    std::size_t done = 0;
    // Limits each write so that progress is told along the way: 10000 bytes written in full pieces
    // report 4096, 8192 and 10000.
    constexpr std::size_t kPiece = 4096;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, std::min(kPiece, text.size() - done));
        // A signal interrupted the write before any byte went out, so the same piece is tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = fmt::format("{}: {}", part.string(), std::strerror(errno));
            ::close(fd);
            fs::remove(part, ec);
            return false;
        }
        // write may take fewer bytes than asked; the next round goes on from where it stopped.
        done += static_cast<std::size_t>(n);
        if (progress) progress(done);
    }
    // The data must reach the disk before the rename, or a power cut could leave the final name on
    // an empty or partial file.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        error = fmt::format("{}: {}", part.string(), std::strerror(errno));
        fs::remove(part, ec);
        return false;
    }
    if (::rename(part.c_str(), path.c_str()) != 0) {
        error = fmt::format("{}: {}", path.string(), std::strerror(errno));
        fs::remove(part, ec);
        return false;
    }
    // Syncing the folder makes the rename itself last through a power cut. It is a best effort: by
    // now the file is in place, so a failure does not change the result.
    if (int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// Renames the file to the first free name in the row .refused, .refused-2, .refused-3, so files
// set aside earlier are kept. An empty path means the rename failed and the file is still where it
// was.
fs::path moveAside(const fs::path& file) {
    std::error_code ec;
    fs::path to = file;
    to += ".refused";
    for (int n = 2; fs::exists(to, ec); ++n) {
        to = file;
        to += fmt::format(".refused-{}", n);
    }
    fs::rename(file, to, ec);
    return ec ? fs::path() : to;
}

// Level 7 of build "rally" is at rally/7.json under dir. levelOfName reads the number back from
// such a name, so the two must change together.
fs::path replayPath(const fs::path& dir, const std::string& build, int level) {
    return dir / build / (std::to_string(level) + ".json");
}

fs::path desktopReplayDir() {
    // An empty variable counts as unset. Without HOME as well, the path starts at the current
    // folder.
    if (const char* d = std::getenv("XDG_DATA_HOME"); d && *d) return fs::path(d) / "convoy" / "replays";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".local" / "share" / "convoy" / "replays";
}

// Sets aside only when the file was read and its content is of no use: damaged, of another format,
// or recorded on other scene files. A file that cannot be read leaves it false, as the trouble may
// pass and the content may be good.
std::optional<Replay> loadReplay(const fs::path& file, const fs::path& assetRoot, std::string& error, bool& aside) {
    aside = false;
    bool ok = false;
    std::string text = readText(file, ok);
    if (!ok) return error = "cannot be read", std::nullopt;
    json doc;
    std::string parseError;
    if (!eng::parseJsonText(text, doc, parseError)) {
        aside = true;
        return error = "damaged replay: " + parseError, std::nullopt;
    }
    auto r = Replay::fromJson(doc, error);
    if (!r) {
        aside = true;
        return std::nullopt;
    }
    // Hashes the files the replay itself names as they are on disk now, so playback does not start
    // on a scene where the same inputs would lead elsewhere.
    const std::string now = hashFiles(assetRoot, r->files);
    if (now != r->sceneHash) {
        aside = true;
        return error = fmt::format("the scene {} of build {} (scene {}) or a template or material it uses has changed "
                                   "since the replay was recorded (its files' hash is {} now, the replay's {})",
                                   r->sceneName, r->build, r->scene, now, r->sceneHash),
               std::nullopt;
    }
    return r;
}

// [SECTION] The menus' list

namespace {

// The level number of a replay's file name ("7.json"), 0 when it is not one.
int levelOfName(const std::string& name) {
    constexpr std::string_view ext = ".json";
    // The size test also turns away a file named just ".json", so stem below has at least one
    // character.
    if (name.size() <= ext.size() || name.compare(name.size() - ext.size(), ext.size(), ext) != 0) return 0;
    const std::string stem = name.substr(0, name.size() - ext.size());
    // Six digits at most keep stoi within the range of int. Refusing a leading zero drops level 0
    // and leaves one spelling for each level: "7.json" counts and "07.json" does not.
    if (stem.size() > 6 || stem[0] == '0' || !std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return std::stoi(stem);
}

// The file's modification time in local time, or an empty string when it cannot be had.
std::string fileDate(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return {};
    std::tm tm{};
    if (!::localtime_r(&st.st_mtime, &tm)) return {};
    char out[32];
    // strftime returns 0 when the text does not fit, and the buffer's content is then undefined,
    // so it is not used.
    return std::strftime(out, sizeof out, "%Y-%m-%d %H:%M", &tm) ? std::string(out) : std::string();
}

// A replay bigger than this is not read (no run of a level holds that much).
constexpr std::uintmax_t kLargestReplay = 256u << 20;

}  // namespace

// Lists unusable replays too, with a short problem text in place of an error, so that the menu can
// show and delete them. Unlike the ghost's loading, it moves no file aside.
std::vector<state::StoredReplay> listReplays(const fs::path& dir, const std::string& build, const fs::path& assetRoot) {
    std::vector<state::StoredReplay> out;
    if (dir.empty() || build.empty()) return out;
    std::error_code ec;
    // A missing folder sets ec at once and gives an empty list. The increment with an error code
    // ends the loop on a failure, where ++ would throw.
    for (fs::directory_iterator it(dir / build, ec), end; !ec && it != end; it.increment(ec)) {
        const int level = levelOfName(it->path().filename().string());
        // Separate from ec, so trouble with one entry does not end the walk through the folder.
        std::error_code fec;
        if (level < 1 || !it->is_regular_file(fec)) continue;
        state::StoredReplay s;
        s.level = level;
        s.file = it->path();
        s.date = fileDate(s.file);
        // Tested before reading, so a huge file is not loaded into memory. A size that cannot be
        // had takes this branch as well.
        if (fs::file_size(s.file, fec) > kLargestReplay || fec) {
            s.problem = "unreadable: too large";
            out.push_back(std::move(s));
            continue;
        }
        bool ok = false;
        std::string text = readText(s.file, ok);
        json doc;
        std::string error;
        std::optional<Replay> r;
        if (!ok) s.problem = "unreadable: cannot be read";
        else if (!eng::parseJsonText(text, doc, error)) s.problem = "unreadable: damaged file";
        else if (!(r = Replay::fromJson(doc, error))) {
            // fromJson gives one error string for different causes, so the format number is looked
            // at again to tell an unknown version from damage.
            const json* f = doc.is_object() && doc.contains("format") ? &doc["format"] : nullptr;
            s.problem = f && f->is_number_integer() && f->get<long long>() != kReplayFormat
                            ? fmt::format("unreadable: format {} is unknown", f->get<long long>())
                            : "unreadable: damaged file";
        }
        if (r) {
            // Set before the checks below, so a replay that cannot be played still shows its time.
            s.seconds = r->completionTime;
            // Catches a file copied or renamed to another level's place. The hash alone would not,
            // as it covers the scene files the replay itself names.
            if (r->build != build || r->level != level) s.problem = fmt::format("holds level {} of {}", r->level, r->build);
            else if (hashFiles(assetRoot, r->files) != r->sceneHash) s.problem = "the level has changed since";
        }
        s.playable = s.problem.empty();
        out.push_back(std::move(s));
    }
    // A directory walk gives entries in no set order.
    std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.level < b.level; });
    return out;
}

// The list function captures copies of both paths, so it works after the caller's are gone. It
// reads the folder and hashes the scene files again on each call, so the menu sees the present
// state of the disk.
void installReplayShelf(const fs::path& dir, const fs::path& assetRoot) {
    state::ReplayShelf shelf;
    shelf.list = [dir, assetRoot](const std::string& build) { return listReplays(dir, build, assetRoot); };
    shelf.remove = [](const state::StoredReplay& s, std::string& error) {
        std::error_code ec;
        // fs::remove returns false without an error when the file does not exist, which is why two
        // different messages are possible below.
        if (fs::remove(s.file, ec) && !ec) {
            eng::Log::info("replay deleted: " + s.file.string());
            return true;
        }
        error = ec ? ec.message() : "it is not there";
        eng::Log::warning(fmt::format("replay {} cannot be deleted: {}", s.file.string(), error));
        return false;
    };
    state::setReplayShelf(std::move(shelf));
}

void uninstallReplayShelf() { state::setReplayShelf({}); }

// [SECTION] Playing back

void startReplayWorld(eng::World& w, eng::PrefStore& store, const Replay& r) {
    // Rebuilds the state that sceneStarting stored, in a fixed order: class values, preferences,
    // settings derived from them, then controls, random state, clock and screen. The recorded
    // inputs are not applied here; those of frame 0 come with the first applyReplayInputs call.
    eng::Registry& reg = eng::Registry::instance();
    // Values the replay does not mention must be at their defaults, not at what an earlier run in
    // this process left behind.
    reg.resetClassValues();
    for (auto& [name, v] : r.classValues.items()) {
        const eng::ClassValueInfo* cv = reg.findClassValue(name);
        std::string error;
        // A value that is unknown, tied to objects or refused is skipped with a warning, and the
        // rest of the replay is still restored.
        if (!cv || !carried(*cv) || !cv->set(v, error))
            eng::Log::warning(fmt::format("replay: class-level value {} not restored{}", name, error.empty() ? "" : ": " + error));
    }
    for (auto& [k, v] : r.prefs.items()) {
        // Integers are tested first because is_number is true for them too, and they would
        // otherwise be stored as floats.
        if (v.is_number_integer()) store.setInt(k, v.get<int>());
        else if (v.is_number()) store.setFloat(k, v.get<float>());
        else if (v.is_string()) store.setString(k, v.get<std::string>());
    }
    applySettings(w);
    // Comes after applySettings, so the recorded controls are the last ones set here.
    w.input().setControls(controlsFrom(r.controls));
    // Restores the generator's exact position from the text sceneStarting wrote. The seed would
    // not do, since numbers may have been drawn before the level began.
    if (!r.random.empty()) {
        std::istringstream in(r.random);
        in >> w.random().generator();
    }
    w.restoreClock(r.startTime, r.startUnscaled, r.timeScale);
    w.setScreenSize(r.screen);
}

// The caller keeps next between calls, starting at 0, and calls this before running the given
// frame. With inputs at frames 0, 0 and 3, the call for frame 0 applies two, those for 1 and 2
// none, and that for 3 the last. Frames passed over are caught up, because earlier entries are
// applied too.
void applyReplayInputs(eng::World& w, const Replay& r, std::size_t& next, long long frame) {
    for (; next < r.inputs.size() && r.inputs[next].frame <= frame; ++next) {
        const ReplayInput& in = r.inputs[next];
        if (in.screen) w.setScreenSize(in.size);
        else w.input().apply(in.event);
    }
}

// [SECTION] Recording

ReplayRecorder::ReplayRecorder(Config config) : config_(std::move(config)) {}

// The installed callbacks hold a pointer to this recorder, so they must go before it does.
ReplayRecorder::~ReplayRecorder() { detach(); }

// The world is held by pointer and must stay alive until detach. The build function is called at
// each level start rather than here, so its answer may change between levels.
void ReplayRecorder::attach(eng::World& world, std::function<std::string()> build) {
    world_ = &world;
    build_ = std::move(build);
    world.onSceneStarting = [this](int index) { sceneStarting(index); };
    world.input().setTap([this](const eng::InputEvent& e) { tap(e); });
    state::setRunEndListener([this](eng::World& w, const state::RunEnd& e) { runEnded(w, e.level, e.seconds, e.newBest); });
}

void ReplayRecorder::detach() {
    // Makes a second call harmless, such as detach by hand followed by the destructor.
    if (!world_) return;
    world_->onSceneStarting = nullptr;
    world_->input().setTap(nullptr);
    state::setRunEndListener(nullptr);
    world_ = nullptr;
}

eng::GameObject* ReplayRecorder::ghost() const { return ghostObject_.get(); }

// Sees input written to the world at any time. Only events that arrive between frames while
// recording go to pending_, but last_ follows every channel regardless, since the next level start
// needs the states held at that moment.
void ReplayRecorder::tap(const eng::InputEvent& e) {
    // Input written while a frame runs belongs to that frame's own work, not to what was fed to it
    // from outside.
    const bool keep = recording_ && !inFrame_;
    if (e.kind == Kind::ReleaseAll) {
        last_.clear();  // everything let go: every later write counts
        // The frame number 0 is a filler; beforeFrame puts in the real one.
        if (keep) pending_.push_back(ReplayInput{0, false, {0, 0}, e});
        return;
    }
    std::string ch = channel(e);
    // Touches are steps in a sequence and not states, so two alike are both kept.
    if (ch.empty()) {
        if (keep) pending_.push_back(ReplayInput{0, false, {0, 0}, e});
        return;
    }
    auto it = std::find_if(last_.begin(), last_.end(), [&](auto& p) { return p.first == ch; });
    // A write that changes nothing (a device writing its state every frame) is not kept.
    const bool same = it != last_.end() && sameState(it->second, e);
    if (keep && !same) pending_.push_back(ReplayInput{0, false, {0, 0}, e});
    // Done even when the event is not kept, for example a key pressed in the menu and still held
    // when the level starts.
    if (it == last_.end()) last_.emplace_back(ch, e);
    else it->second = e;
}

// Ends the previous run first, so restarting or leaving a level drops an unfinished recording. For
// a scene that is not a level, or with no replay folder set, it stops there with recording off.
void ReplayRecorder::sceneStarting(int index) {
    eng::World& w = *world_;
    recording_ = false;
    ghostRun_.reset();
    ghostPending_ = false;
    ghostObject_ = nullptr;
    const eng::BuildScene* s = w.build().find(index);
    if (config_.dir.empty() || !s || !s->level) return;

    Replay r;
    r.program = config_.program;
    r.build = build_ ? build_() : w.build().name;
    r.scene = index;
    r.sceneName = s->name;
    for (auto& f : w.sceneFiles()) {
        fs::path rel = f.lexically_normal().lexically_relative(config_.assetRoot.lexically_normal());
        // lexically_relative gives an empty path when none can be formed, and the full path is
        // then stored.
        r.files.push_back(rel.empty() ? f.string() : rel.generic_string());
    }
    // Sorting makes the hash independent of load order, and must come before unique, which drops
    // only neighbouring repeats.
    std::sort(r.files.begin(), r.files.end());
    r.files.erase(std::unique(r.files.begin(), r.files.end()), r.files.end());
    r.sceneHash = hashFiles(config_.assetRoot, r.files);
    r.seed = config_.seed;
    std::ostringstream rnd;
    // The generator's full state as text, taken before the level draws any number of its own.
    rnd << w.random().generator();
    r.random = rnd.str();
    r.startTime = w.time().time;
    r.startUnscaled = w.time().unscaledTime;
    r.timeScale = w.time().timeScale;
    r.screen = w.screenSize();
    r.classValues = classValuesJson();
    for (auto& [k, v] : w.prefs().all()) r.prefs[k] = prefJson(v);
    r.controls = controlsJson(w.input().controls());
    // What the sources hold as the level starts, written first.
    for (auto& [ch, e] : last_) r.inputs.push_back(ReplayInput{0, false, {0, 0}, e});
    run_ = std::move(r);
    // States that were waiting are already among the first inputs through last_; keeping them here
    // would write them twice.
    pending_.clear();
    frames_ = 0;
    nextSample_ = 0;
    completed_ = completedBest_ = touched_ = false;
    recording_ = true;

    // The time-trial games race their best run's ghost (the campaign's levels are not raced).
    static const char* const kGhostGames[] = {"rally", "race", "garage", "missions", "cargo", "rescue"};
    const bool game = std::any_of(std::begin(kGhostGames), std::end(kGhostGames), [&](const char* g) { return run_.build == g; });
    // Three conditions must hold: the build is in the list, the program allows ghosts, and the
    // player's setting is not 0.
    const bool shown = game && config_.ghosts && state::Settings::getInt(w.prefs(), state::keys::ghosts) != 0;
    // The ghost is a copy of the player's vehicle, which may not exist yet, so makeGhost is left
    // to the frames that follow.
    ghostPending_ = shown;
}

// Takes the frame's real delta and files the waiting input under the frame about to run. inFrame_
// is set before the early return, so it matches afterFrame even when nothing is recorded.
void ReplayRecorder::beforeFrame(double raw) {
    inFrame_ = true;
    // A suspended world adds no frame; its waiting inputs stay in pending_ and go to the next
    // frame that counts.
    if (!recording_ || !world_ || world_->suspended()) return;
    eng::World& w = *world_;
    const long long f = frames_;
    if (w.screenSize() != run_.screen) {
        // The screen's size as the frame sees it, when it changed.
        eng::Vec2 shown = run_.screen;
        for (auto& in : run_.inputs)
            if (in.screen) shown = in.size;
        if (w.screenSize() != shown) run_.inputs.push_back(ReplayInput{f, true, w.screenSize(), {}});
    }
    for (auto& in : pending_) {
        in.frame = f;
        run_.inputs.push_back(std::move(in));
    }
    pending_.clear();
    // Exactly one delta is added for each number in frames_, so the delta at index f belongs to
    // frame f.
    run_.deltas.push_back(raw);
    ++frames_;
}

void ReplayRecorder::runEnded(eng::World& w, int level, double seconds, bool newBest) {
    // Only the first end of a run counts, and only in the recorder's own world.
    if (&w != world_ || !recording_ || completed_) return;
    completed_ = true;
    completedBest_ = newBest;
    run_.level = level;
    // beforeFrame has already counted the current frame, so this is a count from 1: a run that
    // ends in the frame with index 599 stores 600. Recording goes on until afterFrame, so the
    // finishing pose is still sampled.
    run_.completionFrame = frames_;
    run_.completionTime = seconds;
}

void ReplayRecorder::afterFrame() {
    inFrame_ = false;
    if (!recording_ || !world_) return;
    eng::World& w = *world_;
    const double t = w.time().time - run_.startTime;
    eng::GameObject* player = state::findPlayer(w);
    // Samples about ten times a second, plus once on the finishing frame whatever the time. The
    // small margin absorbs rounding from adding 0.1 repeatedly. After a long frame to t = 0.35
    // with a sample due at 0.1, one sample is taken and the next is due at 0.4.
    if (player && (t + 1e-9 >= nextSample_ || completed_)) {
        const eng::Transform& tr = player->transform();
        run_.trajectory.push_back(ReplaySample{t, tr.position(), tr.rotation()});
        while (nextSample_ <= t + 1e-9) nextSample_ += 0.1;
    }
    // Made before it is moved, so a new ghost is in its place in the frame it appears.
    if (ghostPending_) makeGhost();
    moveGhost();
    if (completed_) {
        // Later frames return early above, so the trajectory ends here and the ghost is no longer
        // moved.
        recording_ = false;
        if (completedBest_ && !touched_) keep();
        else if (touched_) eng::Log::info("replay: not kept, a timeline call or move changed the run");
    }
}

// Overwrites the level's earlier replay, so a folder holds one run for each level: the best.
void ReplayRecorder::keep() {
    fs::path path = replayPath(config_.dir, run_.build, run_.level);
    std::string text = run_.toJson().dump() + "\n";
    std::string error;
    if (writeFileAtomically(path, text, error)) {
        lastWritten_ = path;
        eng::Log::info(fmt::format("replay kept: {} (frame {}, {:.2f} s)", path.string(), run_.completionFrame,
                                   run_.completionTime));
        return;
    }
    eng::Log::warning("replay cannot be saved: " + error);
    // The screen notice appears once for each recorder, while the log gets a line for each
    // failure.
    if (!toldFailure_) eng::GuiSystem::showNotice("Replay cannot be saved: " + error);
    toldFailure_ = true;
}

// [SECTION] The ghost

namespace {

// A translucent copy of each material, made once.
const eng::Material* ghostly(const eng::Material* m, std::vector<std::unique_ptr<eng::Material>>& made,
                             std::vector<const eng::Material*>& from) {
    for (std::size_t i = 0; i < from.size(); ++i)
        if (from[i] == m) return made[i].get();
    auto copy = std::make_unique<eng::Material>();
    // Without a source material the copy starts from the Material defaults.
    if (m) *copy = *m;
    copy->path = (m ? m->path : std::string("white")) + " (ghost)";
    // Lifts red and green towards white within the range up to 1: a red of 0 becomes 0.55, 0.5
    // becomes 0.775 and 1 stays 1. With full blue, dark paint still shows as a pale blue.
    copy->color.r = 0.55f + 0.45f * copy->color.r;
    copy->color.g = 0.65f + 0.35f * copy->color.g;
    copy->color.b = 1.0f;
    copy->color.a = 0.4f;
    from.push_back(m);
    // The materials are held by unique_ptr, so growth of the vector does not move them and the
    // pointers given to renderers stay valid.
    made.push_back(std::move(copy));
    return made.back().get();
}

// Walks the vehicle's tree and copies meshes, materials and local transforms only. Bodies,
// colliders and scripts are not added, so the copy neither collides nor drives.
void copyVisual(eng::World& w, const eng::GameObject& src, eng::GameObject& dst,
                std::vector<std::unique_ptr<eng::Material>>& made, std::vector<const eng::Material*>& from) {
    if (auto* mr = src.getComponent<eng::MeshRenderer>(); mr && mr->enabled()) {
        auto& copy = dst.addComponent<eng::MeshRenderer>();
        copy.mesh = mr->mesh;
        // A mesh built at run time is copied by value, so later changes to the vehicle's own mesh
        // do not show on the ghost.
        if (const eng::MeshData* rt = mr->runtimeMesh()) copy.setRuntimeMesh(std::make_shared<eng::MeshData>(*rt));
        for (const eng::Material* m : mr->materials) copy.materials.push_back(ghostly(m, made, from));
        if (copy.materials.empty()) copy.materials.push_back(ghostly(nullptr, made, from));
    }
    for (eng::GameObject* c : src.children()) {
        // Skips the whole branch below an inactive child. What is hidden when the ghost is made
        // stays missing from it, even if the vehicle shows it later.
        if (!c->activeSelf()) continue;
        eng::GameObject& child = w.createObject(c->name(), &dst);
        child.transform().setLocalPosition(c->transform().localPosition());
        child.transform().setLocalRotation(c->transform().localRotation());
        child.transform().setLocalScale(c->transform().localScale());
        // The child's transform is local to its parent, so the copied tree keeps its shape
        // wherever the root is moved.
        copyVisual(w, *c, child, made, from);
    }
}

}  // namespace

// afterFrame calls this on each recorded frame until a player is found; after that it runs once
// for the level, whether or not a ghost results.
void ReplayRecorder::makeGhost() {
    eng::World& w = *world_;
    eng::GameObject* player = state::findPlayer(w);
    if (!player) return;  // the level's vehicle is not there yet
    ghostPending_ = false;
    // The level's number as its best time is kept under.
    int level = 0;
    // A level clock gives the number if there is one; a scene with race laps uses its scene index.
    // Otherwise the number stays 0 and there is no ghost.
    if (LevelClock* c = LevelClock::of(w)) level = c->levelNumber();
    else if (!w.findComponents<RaceLaps>().empty()) level = w.sceneIndex();
    if (level < 1) return;
    fs::path file = replayPath(config_.dir, run_.build, level);
    std::error_code ec;
    // A level without a stored run is the normal case at first, so it gives no message.
    if (!fs::exists(file, ec)) return;
    std::string error;
    bool aside = false;
    auto best = loadReplay(file, config_.assetRoot, error, aside);
    if (!best) {
        // Moving a useless file away keeps it for inspection and stops the same warning at the
        // next start. A file that merely could not be read stays in place.
        fs::path to = aside ? moveAside(file) : fs::path();
        eng::Log::warning(fmt::format("replay {}: no ghost: {}{}", file.string(), error,
                                      to.empty() ? "" : "; kept as " + to.string()));
        return;
    }
    if (best->trajectory.empty()) return;
    ghostRun_ = std::move(best);
    std::vector<const eng::Material*> from;
    eng::GameObject& g = w.createObject("Ghost");
    // copyVisual sets local transforms for children only, so the root needs its scale here;
    // moveGhost gives it position and rotation.
    g.transform().setLocalScale(player->transform().localScale());
    copyVisual(w, *player, g, ghostMaterials_, from);
    ghostObject_ = &g;
    eng::Log::info(fmt::format("ghost: the best run of level {} ({:.2f} s)", level, ghostRun_->completionTime));
}

void ReplayRecorder::moveGhost() {
    eng::GameObject* g = ghostObject_.get();
    if (!g || !ghostRun_ || !world_) return;
    // Both runs are measured from their own start in game time, so the ghost is where the best run
    // was after the same time, and holds still when time does.
    auto pose = ghostRun_->poseAt(world_->time().time - run_.startTime);
    if (pose) g->transform().setPositionAndRotation(pose->position, pose->rotation);
}

}  // namespace app
