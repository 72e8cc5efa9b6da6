/*
 * Collects what input sources write between two frames and turns it into one reading per frame,
 * and keeps the player's bindings with the name tables that go with them. A write is first told to
 * the tap, then stored as a toggle, an axis value, a pending touch or a raw pad state.
 * beginFrame() resolves keys first, then the named buttons that depend on them, then touches,
 * pointer, pad and focus, and clears the marks of the finished interval as it goes. The getters
 * for keys, buttons, touches and pointer return what it worked out, so it has to run before the
 * game reads a frame.
 */
#include "platform/input/Input.h"

#include <algorithm>

namespace eng {

namespace {
// Indexed by the value of Key, so the order here must follow the enum exactly. The digits stand
// under their bare character: Num0 is "0".
const char* const kKeyNames[] = {
    "None", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U",
    "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "Up", "Down", "Left", "Right", "Space",
    "Escape", "Return", "Tab", "Backspace", "LeftShift", "RightShift", "LeftControl", "RightControl", "F1", "F2",
    "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
// Compares counts only: a key added on one side stops the build, but two names in swapped places
// do not.
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == static_cast<std::size_t>(Key::Count));

// The sizes are compared first, so std::equal cannot read past the end of b. The casts are needed
// because tolower is undefined for a negative char.
bool iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

// A linear search that ignores case. It starts at 1, so "None" is not accepted as a key and gives
// nullopt.
std::optional<Key> keyFromName(std::string_view name) {
    for (int i = 1; i < static_cast<int>(Key::Count); ++i)
        if (iequals(name, kKeyNames[i])) return static_cast<Key>(i);
    // Two aliases for reading only: keyName() writes these keys as "Return" and "Escape".
    if (iequals(name, "Enter")) return Key::Return;
    if (iequals(name, "Esc")) return Key::Escape;
    return std::nullopt;
}

const char* keyName(Key key) {
    auto i = static_cast<std::size_t>(key);
    // A negative value becomes a huge size_t in the cast, so one comparison covers both ends of
    // the range; Key::Count itself also gives "None".
    return i < static_cast<std::size_t>(Key::Count) ? kKeyNames[i] : "None";
}

// Unlike key names, phases must match in lower case. Both spellings of canceled are read;
// touchPhaseName() writes the one with a single l.
std::optional<TouchPhase> touchPhaseFromName(std::string_view n) {
    if (n == "began") return TouchPhase::Began;
    if (n == "moved") return TouchPhase::Moved;
    if (n == "stationary") return TouchPhase::Stationary;
    if (n == "ended") return TouchPhase::Ended;
    if (n == "canceled" || n == "cancelled") return TouchPhase::Canceled;
    return std::nullopt;
}

const char* touchPhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Stationary: return "stationary";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Canceled: return "canceled";
    }
    // Reached only by a value that is none of the enumerators.
    return "began";
}

// Pairs each name with a pointer to member, so a caller reads the button of any pad as
// pad.*(info.member). The table is built once and stays unchanged, which keeps the pointers
// findButton() returns valid. Its order is also the order of padBindable().
const std::vector<PadState::ButtonInfo>& PadState::buttonTable() {
    static const std::vector<ButtonInfo> table{
        {"south", &PadState::south},         {"east", &PadState::east},
        {"west", &PadState::west},           {"north", &PadState::north},
        {"back", &PadState::back},           {"start", &PadState::start},
        {"leftshoulder", &PadState::leftShoulder}, {"rightshoulder", &PadState::rightShoulder},
        {"dpup", &PadState::dpadUp},         {"dpdown", &PadState::dpadDown},
        {"dpleft", &PadState::dpadLeft},     {"dpright", &PadState::dpadRight}};
    return table;
}

const std::vector<PadState::AxisInfo>& PadState::axisTable() {
    static const std::vector<AxisInfo> table{
        {"leftx", &PadState::leftX, -1, 1},           {"lefty", &PadState::leftY, -1, 1},
        {"rightx", &PadState::rightX, -1, 1},         {"righty", &PadState::rightY, -1, 1},
        {"lefttrigger", &PadState::leftTrigger, 0, 1}, {"righttrigger", &PadState::rightTrigger, 0, 1}};
    return table;
}

// An empty name matches no entry and gives nullptr; padHeld() relies on this for a binding without
// a button.
const PadState::ButtonInfo* PadState::findButton(std::string_view name) {
    for (auto& b : buttonTable())
        if (name == b.name) return &b;
    return nullptr;
}

const PadState::AxisInfo* PadState::findAxis(std::string_view name) {
    for (auto& a : axisTable())
        if (name == a.name) return &a;
    return nullptr;
}

// A fixed order for listing the bindings. The maps below sort by name instead and would put Cancel
// first.
const std::vector<std::string>& Controls::bindingNames() {
    static const std::vector<std::string> names{"Horizontal+", "Horizontal-", "Vertical+", "Vertical-",
                                                "Jump",        "Cancel",      "TiltLeft",  "TiltRight",
                                                "Reset"};
    return names;
}

// The order of the keys within a binding matters: the first is the one rebind() hands over in a
// swap. std::less<> allows a lookup by string_view without building a string.
const std::map<std::string, std::vector<Key>, std::less<>>& Controls::defaultBindings() {
    static const std::map<std::string, std::vector<Key>, std::less<>> bindings{
        {"Horizontal+", {Key::Right, Key::D}}, {"Horizontal-", {Key::Left, Key::A}},
        {"Vertical+", {Key::Up, Key::W}},      {"Vertical-", {Key::Down, Key::S}},
        {"Jump", {Key::Space}},                {"Cancel", {Key::Escape}},
        {"TiltLeft", {Key::Q}},                {"TiltRight", {Key::E}},
        {"Reset", {Key::R}}};
    return bindings;
}

// The names in this map decide which bindings can have a pad button at all, since rebindPad()
// changes existing entries and adds none.
const std::map<std::string, std::string, std::less<>>& Controls::defaultPadButtons() {
    static const std::map<std::string, std::string, std::less<>> buttons{{"Jump", "south"}, {"Reset", "back"}};
    return buttons;
}

const std::vector<std::string>& Controls::padBindable() {
    // Derived from the button table, so a button added there becomes bindable too. Of its 12
    // entries, 11 remain without start.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (auto& b : PadState::buttonTable())
            if (std::string_view(b.name) != "start") out.emplace_back(b.name);
        return out;
    }();
    return names;
}

bool Controls::padBindable(std::string_view button) {
    const auto& names = padBindable();
    return std::find(names.begin(), names.end(), button) != names.end();
}

// The view points into the map's string, so it must not be kept across a change of that binding's
// button.
std::string_view Controls::padButton(std::string_view binding) const {
    auto it = padButtons.find(binding);
    return it == padButtons.end() ? std::string_view{} : std::string_view(it->second);
}

// False for an unknown binding, for one without a button and for a disconnected pad, whatever its
// button flags say.
bool Controls::padHeld(std::string_view binding, const PadState& pad) const {
    const PadState::ButtonInfo* b = PadState::findButton(padButton(binding));
    return pad.connected && b && pad.*(b->member);
}

// Does nothing for a binding without an entry, a button that may not be bound, or the button it
// already has. With the defaults, giving Jump "back" first hands "south" to Reset and then sets
// Jump to "back".
void Controls::rebindPad(std::string_view binding, std::string_view button) {
    auto it = padButtons.find(binding);
    if (it == padButtons.end() || !padBindable(button) || it->second == button) return;
    // The swap comes before the assignment below, because it->second must still be the old button
    // here.
    for (auto& [name, b] : padButtons)
        if (b == button) b = it->second;
    it->second = std::string(button);
}

const Controls& Controls::defaults() {
    static const Controls c;
    return c;
}

const std::vector<Key>& Controls::keys(std::string_view binding) const {
    // Something to refer to when the name is unknown, since the method returns a reference.
    static const std::vector<Key> none;
    auto it = bindings.find(binding);
    return it == bindings.end() ? none : it->second;
}

// With the defaults, binding Jump to R leaves Reset without a key, so Reset takes Space and Jump
// becomes R alone. Binding Jump to D only takes D from Horizontal+, which keeps Right. An unknown
// binding or Key::None changes nothing.
void Controls::rebind(std::string_view binding, Key k) {
    auto it = bindings.find(binding);
    if (it == bindings.end() || k == Key::None) return;
    std::optional<Key> old;
    // Copied before the loop and the final assignment, which replaces the whole list. A binding
    // that had no key has nothing to give in return.
    if (!it->second.empty()) old = it->second.front();
    for (auto& [name, ks] : bindings) {
        if (name == binding || std::find(ks.begin(), ks.end(), k) == ks.end()) continue;
        std::erase(ks, k);
        if (ks.empty() && old) ks.push_back(*old);
    }
    it->second = {k};
}

// An empty list gives an empty text, which parse() refuses, so only lists with a key survive being
// stored and read back.
std::string Controls::format(const std::vector<Key>& keys) {
    std::string out;
    for (Key k : keys) {
        if (!out.empty()) out += ',';
        out += keyName(k);
    }
    return out;
}

// Takes one name per round up to the next comma. "Right,D,right" gives Right and D, as a repeated
// key is dropped. Spaces are not trimmed, so "Right, D" fails on " D", and "A,,B" fails on its
// empty name.
std::optional<std::vector<Key>> Controls::parse(std::string_view text) {
    std::vector<Key> out;
    while (!text.empty()) {
        auto comma = text.find(',');
        auto k = keyFromName(text.substr(0, comma));
        if (!k) return std::nullopt;
        if (std::find(out.begin(), out.end(), *k) == out.end()) out.push_back(*k);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        // Without this check the loop would end on the empty rest and accept "Right,".
        if (comma != std::string_view::npos && text.empty()) return std::nullopt;  // a trailing comma
    }
    if (out.empty()) return std::nullopt;
    return out;
}

const std::vector<std::string>& Input::axisNames() {
    static const std::vector<std::string> names{"Horizontal", "Vertical"};
    return names;
}

const std::vector<std::string>& Input::buttonNames() {
    static const std::vector<std::string> names{"Jump", "Vertical", "Horizontal", "Reset"};
    return names;
}

// Creates the known names up front. For the buttons this is needed: beginFrame() works out only
// buttons that have an entry, so without one the keys of Jump or Vertical could not hold it.
Input::Input() {
    for (auto& n : axisNames()) {
        scriptedAxes_[n] = 0;
        scriptedAxesHeld_[n] = Toggle{};
    }
    for (auto& n : buttonNames()) buttons_[n] = Button{};
}

// Opposite keys cancel out: Left and Right together give 1 - 1 = 0. boundNow() reads the frame's
// `held`, so a tap between two frames still gives a full 1 for one frame.
float Input::keyAxis(std::string_view name) const {
    if (!controls_.drivesWithKeys()) return 0;
    if (name == "Horizontal") return (boundNow("Horizontal+") ? 1.0f : 0.0f) - (boundNow("Horizontal-") ? 1.0f : 0.0f);
    if (name == "Vertical") return (boundNow("Vertical+") ? 1.0f : 0.0f) - (boundNow("Vertical-") ? 1.0f : 0.0f);
    return 0;
}

Key Input::anyKeyDown() const {
    for (int i = 1; i < static_cast<int>(Key::Count); ++i)
        if (getKeyDown(static_cast<Key>(i))) return static_cast<Key>(i);
    return Key::None;
}

float Input::getAxis(std::string_view name) const {
    auto it = scriptedAxes_.find(name);
    float scripted = it == scriptedAxes_.end() ? 0.0f : it->second;
    if (auto d = deviceAxes_.find(name); d != deviceAxes_.end()) scripted += d->second;
    // The sum is clamped only here. With Right held and a device axis at -0.4 the result is 0.6;
    // with the device at -2 it is 1 - 2 = -1, so a device can turn a held key fully around.
    return std::clamp(keyAxis(name) + scripted, -1.0f, 1.0f);
}

// Reads the edges beginFrame() stored, so a setButton() shows from the next frame on.
bool Input::getButton(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.edges.held;
}

bool Input::getButtonDown(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.edges.down;
}

bool Input::getButtonUp(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.edges.up;
}

// The tap gets the value before it is clamped; a replay passes it through the same clamp and ends
// at the same result.
void Input::setAxis(std::string_view name, float value) {
    if (tap_) {
        InputEvent e;
        e.kind = InputEvent::Kind::Axis;
        e.name = std::string(name);
        e.value = value;
        tell(e);
    }
    auto it = scriptedAxes_.find(name);
    if (it == scriptedAxes_.end()) it = scriptedAxes_.emplace(std::string(name), 0.0f).first;
    it->second = std::clamp(value, -1.0f, 1.0f);
    auto held = scriptedAxesHeld_.find(name);
    if (held == scriptedAxesHeld_.end()) held = scriptedAxesHeld_.emplace(std::string(name), Toggle{}).first;
    // Only zero counts as released. Going straight from 0.5 to -0.5 is therefore neither a release
    // nor a new press of the button with this name.
    held->second.set(it->second != 0);
}

void Input::setButton(std::string_view name, bool held) {
    if (tap_) {
        InputEvent e;
        e.kind = InputEvent::Kind::Button;
        e.name = std::string(name);
        e.held = held;
        tell(e);
    }
    auto it = buttons_.find(name);
    // An unknown name becomes a button of its own and gets edges like the others from the next
    // beginFrame() on.
    if (it == buttons_.end()) it = buttons_.emplace(std::string(name), Button{}).first;
    it->second.scripted.set(held);
}

void Input::setDeviceAxis(std::string_view name, float value) {
    if (tap_) {
        InputEvent e;
        e.kind = InputEvent::Kind::DeviceAxis;
        e.name = std::string(name);
        e.value = value;
        tell(e);
    }
    auto it = deviceAxes_.find(name);
    if (it == deviceAxes_.end()) it = deviceAxes_.emplace(std::string(name), 0.0f).first;
    // A wider range than a scripted axis has, because getAxis() clamps the sum afterwards. No
    // toggle is set, so a device axis does not hold the button of its name.
    it->second = std::clamp(value, -2.0f, 2.0f);
}

void Input::setDeviceButton(std::string_view name, bool held) {
    if (tap_) {
        InputEvent e;
        e.kind = InputEvent::Kind::DeviceButton;
        e.name = std::string(name);
        e.held = held;
        tell(e);
    }
    auto it = buttons_.find(name);
    if (it == buttons_.end()) it = buttons_.emplace(std::string(name), Button{}).first;
    it->second.device.set(held);
}

void Input::setPointer(Vec2 position, bool held) {
    if (tap_) {
        InputEvent e;
        e.kind = InputEvent::Kind::Pointer;
        e.point = position;
        e.held = held;
        tell(e);
    }
    // Must come before pointerSource_.set(), which overwrites the old state compared here. For a
    // pointer held at the frame's start, then released at P, pressed at Q and released at R, the
    // first release is P, the press Q and the last release R.
    if (held != pointerSource_.now) {
        if (!held && !pointerSource_.wentUp) sourceFirstUpAt_ = position;
        (held ? sourceDownAt_ : sourceUpAt_) = position;
    }
    sourcePointer_ = position;
    pointerSource_.set(held);
}

namespace {
bool ended(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }
}  // namespace

void Input::setTouch(int fingerId, TouchPhase phase, Vec2 position) {
    if (tap_) {
        InputEvent e;
        e.kind = InputEvent::Kind::Touch;
        e.id = fingerId;
        e.phase = phase;
        e.point = position;
        tell(e);
    }
    // Searched from the back, as a finger can have an ended touch and a newer one in the list, and
    // only the newer one may change.
    auto last = std::find_if(pendingTouches_.rbegin(), pendingTouches_.rend(),
                             [&](const Touch& t) { return t.fingerId == fingerId; });
    // A finger without a pending entry gets one for any phase, a plain move included; beginFrame()
    // merges it into the touch already on the screen.
    if (last == pendingTouches_.rend() || (ended(last->phase) && phase == TouchPhase::Began)) {
        pendingTouches_.push_back(Touch{fingerId, phase, position, {0, 0}, phase == TouchPhase::Began});
        return;
    }
    if (ended(last->phase)) return;  // it has ended: only a new touch of that finger counts
    last->position = position;
    if (phase == TouchPhase::Began) last->began = true;
    // A touch that began since the last frame shows as beginning however it moved since.
    if (last->phase == TouchPhase::Began && !ended(phase)) return;
    // `began` is left as it is, so a touch that began and ended within one interval keeps the flag
    // and shows as a tap.
    last->phase = phase;
}

void Input::releaseAll() {
    if (tap_) {
        InputEvent e;
        e.kind = InputEvent::Kind::ReleaseAll;
        tell(e);
    }
    // The setters called below would tell the tap about each of their writes, and a replay would
    // then make them twice. The old value is restored at the end.
    const bool wasMuted = tapMuted_;
    tapMuted_ = true;
    for (auto& k : keySources_) k.set(false);  // a captured key's release stays hidden (beginFrame)
    for (auto& [n, b] : buttons_) {
        b.scripted.set(false);
        b.device.set(false);
    }
    for (auto& [n, v] : scriptedAxes_) v = 0;
    for (auto& [n, t] : scriptedAxesHeld_) t.set(false);
    for (auto& [n, v] : deviceAxes_) v = 0;
    setPointer(sourcePointer_, false);
    // Gathered first because setTouch() can append to pendingTouches_, which must not grow while
    // it is being walked. A finger found in both lists is canceled once: the second call meets an
    // entry that has ended and returns.
    std::vector<std::pair<int, Vec2>> on;
    for (auto& t : touches_)
        if (!ended(t.phase)) on.emplace_back(t.fingerId, t.position);
    for (auto& t : pendingTouches_)
        if (!ended(t.phase)) on.emplace_back(t.fingerId, t.position);
    for (auto& [id, at] : on) setTouch(id, TouchPhase::Canceled, at);
    for (auto& k : deviceKeys_) k.set(false);
    // Being plugged in is not something held, so it outlives the reset of sticks and buttons.
    bool plugged = rawPad_.connected;
    rawPad_ = PadState{};
    rawPad_.connected = plugged;
    tapMuted_ = wasMuted;
}

void Input::setAcceleration(Vec3 a) {
    if (tap_) {
        InputEvent e;
        e.kind = InputEvent::Kind::Tilt;
        e.vec = a;
        tell(e);
    }
    // Takes effect at once, without waiting for beginFrame().
    acceleration_ = a;
}

void Input::setPad(const PadState& p) {
    if (tap_) {
        InputEvent e;
        e.kind = InputEvent::Kind::Pad;
        e.pad = p;
        tell(e);
    }
    // Kept aside until beginFrame() copies it, so pad() stays the same within a frame.
    rawPad_ = p;
}

// Goes through the public setters, so a replayed write takes the same path as a live one, and a
// tap that is set hears it again.
void Input::apply(const InputEvent& e) {
    using K = InputEvent::Kind;
    switch (e.kind) {
        case K::Key: setKey(e.key, e.held); break;
        case K::DeviceKey: setDeviceKey(e.key, e.held); break;
        case K::Axis: setAxis(e.name, e.value); break;
        case K::DeviceAxis: setDeviceAxis(e.name, e.value); break;
        case K::Button: setButton(e.name, e.held); break;
        case K::DeviceButton: setDeviceButton(e.name, e.held); break;
        case K::Touch: setTouch(e.id, e.phase, e.point); break;
        case K::Tilt: setAcceleration(e.vec); break;
        case K::Pointer: setPointer(e.point, e.held); break;
        case K::Pad: setPad(e.pad); break;
        case K::Focus: setFocused(e.held); break;
        case K::ReleaseAll: releaseAll(); break;
    }
}

namespace {

// Several controls or'ed together (a named button and what holds it), given whether the whole
// was held on as the last frame began, and each part as it was held then, held on now, and
// whether it went down and up since. For one part this reads as the part itself. The parts'
// presses and releases are not ordered against each other, so the whole is taken to have
// gone up and down again in between only when no part was held throughout.
struct AnyOf {
    // `throughout` is true once some single part was held at both ends of the interval with no
    // release in between; that alone proves the whole was never let go.
    bool before = false, on = false, held = false, wentDown = false, wentUp = false, throughout = false;
    explicit AnyOf(bool wholeBefore) : before(wholeBefore) {}
    // Each field is or'ed, so the order in which parts are added makes no difference.
    void add(bool partBefore, bool partOn, bool partDown, bool partUp) {
        on = on || partOn;
        held = held || partOn || partDown;
        wentDown = wentDown || partDown;
        wentUp = wentUp || partUp;
        throughout = throughout || (partBefore && partOn && !partUp);
    }
    // A template because Input::Edges is private and cannot be named here; Input's own methods
    // pass it in. The values below must follow the field order of Edges: held, down, up, on.
    template <class E> E edges() const {
        // If Space held Jump, was let go, and a scripted press took over before the frame, Jump
        // reads as up and down again. Had Space stayed held, the scripted press would cause no
        // edge at all.
        bool again = before && !throughout && wentDown;  // released, then pressed again
        bool tappedFirst = !before && on && wentUp;      // pressed, released, pressed again
        // For a tap, before is false, held true and on false, which gives held, down and up in the
        // one frame.
        return E{held, (!before && held) || again, ((before || held) && !on) || again || tappedFirst, on};
    }
};

}  // namespace

// Needs this frame's keys_ already resolved, and toggles that have not yet moved on by next().
Input::Edges Input::buttonEdges(const std::string& name, const Button& b) const {
    AnyOf any(b.edges.on);  // as the last frame read it: a part bound or unbound since counts from now
    any.add(b.scripted.before, b.scripted.now, b.scripted.wentDown, b.scripted.wentUp);
    any.add(b.device.before, b.device.now, b.device.wentDown, b.device.wentUp);
    if (auto it = scriptedAxesHeld_.find(name); it != scriptedAxesHeld_.end()) {
        const Toggle& t = it->second;
        any.add(t.before, t.now, t.wentDown, t.wentUp);
    }
    auto addKeys = [&](std::string_view binding) {
        for (Key k : controls_.keys(binding)) {
            // The resolved readings are used, not the key sources, so a press kept for a capture
            // does not reach a button either.
            const Edges& e = keys_[idx(k)];
            any.add(prevKeys_[idx(k)].on, e.on, e.down, e.up);
        }
    };
    if (controls_.drivesWithKeys()) {
        if (name == "Jump") addKeys("Jump");
        // Both directions hold the one button: with W held, a tap on S causes no edge.
        if (name == "Vertical") addKeys("Vertical+"), addKeys("Vertical-");
        if (name == "Horizontal") addKeys("Horizontal+"), addKeys("Horizontal-");
    }
    if (name == "Reset") addKeys("Reset");  // in touch mode too: it does not drive
    return any.edges<Edges>();
}

// The order of steps matters. The old key readings are saved before new ones replace them, buttons
// are worked out after keys, and each toggle moves on by next() only after its last reader.
void Input::beginFrame() {
    // Keys: what came since the last frame; a captured key stays hidden until it is released.
    prevKeys_ = keys_;
    for (std::size_t i = 1; i < keys_.size(); ++i) {
        const Toggle& s = keySources_[i];
        // With a single source the toggle gives the answer directly: a tap reads as held, down and
        // up but not on.
        Edges e{s.now || s.wentDown, s.wentDown, s.wentUp, s.now};
        // d.before keeps the device in the reading for the frame in which it lets go; its release
        // would be lost otherwise.
        if (const Toggle& d = deviceKeys_[i]; d.now || d.before || d.wentDown) {
            // A device holds the key too (the pad's back button holds Escape): either holds it.
            AnyOf any(prevKeys_[i].on);
            any.add(s.before, s.now, s.wentDown, s.wentUp);
            any.add(d.before, d.now, d.wentDown, d.wentUp);
            e = any.edges<Edges>();
        }
        if (swallowed_[i]) {
            // The captured press may be a device's (the pad's East reads as Escape): either's release ends it.
            if (!s.wentUp && !deviceKeys_[i].wentUp) {
                e = Edges{};
            } else {
                // The captured press ended; its release is hidden, a press after it is everyone's.
                swallowed_[i] = false;
                // Only a press after the release shows. Release alone gives an empty reading;
                // release and a new press that lasts gives held, down and on, without the hidden
                // release.
                e = Edges{s.wentDown, s.wentDown, s.wentDown && !s.now, s.now};
            }
        }
        // Keys are visited in enum order, so of several pressed in one interval the lowest is
        // captured and the others read as usual.
        if (capturing_ && e.down) {
            captured_ = static_cast<Key>(i);
            capturing_ = false;
            // A tap is already over, so there is nothing left to hide in later frames.
            swallowed_[i] = e.on;
            // Only the release of a press that others saw held still shows.
            e = Edges{false, false, prevKeys_[i].on && s.wentUp, false};
        }
        keys_[i] = e;
    }
    // The key toggles can start their next interval here, because the buttons below read keys_ and
    // prevKeys_ instead.
    for (auto& s : keySources_) s.next();
    for (auto& d : deviceKeys_) d.next();

    // All edges are computed before the loops below clear the wentDown and wentUp marks they are
    // built from.
    for (auto& [name, b] : buttons_) b.edges = buttonEdges(name, b);
    for (auto& [name, b] : buttons_) {
        b.scripted.next();
        b.device.next();
    }
    for (auto& [name, t] : scriptedAxesHeld_) t.next();

    // Touches: ended ones leave; others carry on as stationary unless a source moved them.
    std::erase_if(touches_, [](const Touch& t) { return ended(t.phase); });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
        t.began = false;
    }
    for (auto& p : pendingTouches_) {
        // Ended touches are passed over. If finger 1 ends and begins again, the first entry ends
        // its old touch and the second, finding no live one, is added as a new touch.
        auto it = std::find_if(touches_.begin(), touches_.end(),
                               [&](const Touch& t) { return t.fingerId == p.fingerId && !ended(t.phase); });
        if (it == touches_.end()) {
            touches_.push_back(p);  // new, or its finger's earlier touch ended since the last frame
        } else {
            // Taken before the position is overwritten, so it spans the whole move since the last
            // frame.
            it->deltaPosition = p.position - it->position;
            it->position = p.position;
            it->phase = p.phase;
            it->began = p.began;
        }
    }
    pendingTouches_.clear();

    const Toggle& ps = pointerSource_;
    pointer_.edges = Edges{ps.now || ps.wentDown, ps.wentDown, ps.wentUp, ps.now};
    pointer_.position = sourcePointer_;
    // Without a press or release in the interval, these positions fall back to where the pointer
    // is now.
    pointer_.downAt = ps.wentDown ? sourceDownAt_ : sourcePointer_;
    pointer_.upAt = ps.wentUp ? sourceUpAt_ : sourcePointer_;
    pointer_.firstUpAt = ps.wentUp ? sourceFirstUpAt_ : sourcePointer_;
    pointerSource_.next();

    // The pad with its last frame's state, and the focus.
    prevPad_ = pad_;
    pad_ = rawPad_;
    // Reading the mark also clears it, which limits focusLost() to a single frame.
    focusLost_ = std::exchange(lostPending_, false);
}

}  // namespace eng
