#include "platform/input/Input.h"

#include <algorithm>

namespace eng {

namespace {
const char* const kKeyNames[] = {
    "None", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U",
    "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "Up", "Down", "Left", "Right", "Space",
    "Escape", "Return", "Tab", "Backspace", "LeftShift", "RightShift", "LeftControl", "RightControl", "F1", "F2",
    "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == static_cast<std::size_t>(Key::Count));

bool iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

std::optional<Key> keyFromName(std::string_view name) {
    for (int i = 1; i < static_cast<int>(Key::Count); ++i)
        if (iequals(name, kKeyNames[i])) return static_cast<Key>(i);
    if (iequals(name, "Enter")) return Key::Return;
    if (iequals(name, "Esc")) return Key::Escape;
    return std::nullopt;
}

const char* keyName(Key key) {
    auto i = static_cast<std::size_t>(key);
    return i < static_cast<std::size_t>(Key::Count) ? kKeyNames[i] : "None";
}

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
    return "began";
}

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

const std::vector<std::string>& Controls::bindingNames() {
    static const std::vector<std::string> names{"Horizontal+", "Horizontal-", "Vertical+", "Vertical-",
                                                "Jump",        "Cancel",      "TiltLeft",  "TiltRight"};
    return names;
}

const std::map<std::string, std::vector<Key>, std::less<>>& Controls::defaultBindings() {
    static const std::map<std::string, std::vector<Key>, std::less<>> bindings{
        {"Horizontal+", {Key::Right, Key::D}}, {"Horizontal-", {Key::Left, Key::A}},
        {"Vertical+", {Key::Up, Key::W}},      {"Vertical-", {Key::Down, Key::S}},
        {"Jump", {Key::Space}},                {"Cancel", {Key::Escape}},
        {"TiltLeft", {Key::Q}},                {"TiltRight", {Key::E}}};
    return bindings;
}

const Controls& Controls::defaults() {
    static const Controls c;
    return c;
}

const std::vector<Key>& Controls::keys(std::string_view binding) const {
    static const std::vector<Key> none;
    auto it = bindings.find(binding);
    return it == bindings.end() ? none : it->second;
}

void Controls::rebind(std::string_view binding, Key k) {
    auto it = bindings.find(binding);
    if (it == bindings.end() || k == Key::None) return;
    std::optional<Key> old;
    if (!it->second.empty()) old = it->second.front();
    for (auto& [name, ks] : bindings) {
        if (name == binding || std::find(ks.begin(), ks.end(), k) == ks.end()) continue;
        std::erase(ks, k);
        if (ks.empty() && old) ks.push_back(*old);
    }
    it->second = {k};
}

std::string Controls::format(const std::vector<Key>& keys) {
    std::string out;
    for (Key k : keys) {
        if (!out.empty()) out += ',';
        out += keyName(k);
    }
    return out;
}

std::optional<std::vector<Key>> Controls::parse(std::string_view text) {
    std::vector<Key> out;
    while (!text.empty()) {
        auto comma = text.find(',');
        auto k = keyFromName(text.substr(0, comma));
        if (!k) return std::nullopt;
        if (std::find(out.begin(), out.end(), *k) == out.end()) out.push_back(*k);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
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
    static const std::vector<std::string> names{"Jump", "Vertical", "Horizontal"};
    return names;
}

Input::Input() {
    for (auto& n : axisNames()) scriptedAxes_[n] = 0;
    for (auto& n : buttonNames()) {
        scriptedButtons_[n] = false;
        buttons_[n] = false;
        prevButtons_[n] = false;
    }
}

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
    return std::clamp(keyAxis(name) + scripted, -1.0f, 1.0f);
}

bool Input::getButton(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second;
}

bool Input::getButtonDown(std::string_view name) const {
    auto it = buttons_.find(name);
    auto pt = prevButtons_.find(name);
    return it != buttons_.end() && it->second && !(pt != prevButtons_.end() && pt->second);
}

bool Input::getButtonUp(std::string_view name) const {
    auto it = buttons_.find(name);
    auto pt = prevButtons_.find(name);
    return pt != prevButtons_.end() && pt->second && !(it != buttons_.end() && it->second);
}

void Input::setAxis(std::string_view name, float value) {
    auto it = scriptedAxes_.find(name);
    if (it == scriptedAxes_.end()) it = scriptedAxes_.emplace(std::string(name), 0.0f).first;
    it->second = std::clamp(value, -1.0f, 1.0f);
}

void Input::setButton(std::string_view name, bool held) {
    auto it = scriptedButtons_.find(name);
    if (it == scriptedButtons_.end()) {
        scriptedButtons_.emplace(std::string(name), held);
        buttons_.emplace(std::string(name), false);
        prevButtons_.emplace(std::string(name), false);
    } else {
        it->second = held;
    }
}

void Input::setDeviceAxis(std::string_view name, float value) {
    auto it = deviceAxes_.find(name);
    if (it == deviceAxes_.end()) it = deviceAxes_.emplace(std::string(name), 0.0f).first;
    it->second = std::clamp(value, -2.0f, 2.0f);
}

void Input::setDeviceButton(std::string_view name, bool held) {
    auto it = deviceButtons_.find(name);
    if (it == deviceButtons_.end()) {
        deviceButtons_.emplace(std::string(name), held);
        buttons_.emplace(std::string(name), false);
        prevButtons_.emplace(std::string(name), false);
    } else {
        it->second = held;
    }
}

void Input::setTouch(int fingerId, TouchPhase phase, Vec2 position) {
    for (auto& t : pendingTouches_)
        if (t.fingerId == fingerId) {
            t.phase = phase;
            t.position = position;
            return;
        }
    pendingTouches_.push_back(Touch{fingerId, phase, position, {0, 0}});
}

void Input::releaseAll() {
    rawKeys_.fill(false);
    swallowed_.fill(false);
    for (auto& [n, v] : scriptedButtons_) v = false;
    for (auto& [n, v] : scriptedAxes_) v = 0;
    for (auto& [n, v] : deviceButtons_) v = false;
    for (auto& [n, v] : deviceAxes_) v = 0;
    rawPointerHeld_ = false;
    for (auto& t : touches_) setTouch(t.fingerId, TouchPhase::Canceled, t.position);
    deviceKeys_.fill(false);
    bool plugged = rawPad_.connected;
    rawPad_ = PadState{};
    rawPad_.connected = plugged;
}

void Input::beginFrame() {
    prevKeys_ = keys_;
    for (std::size_t i = 0; i < keys_.size(); ++i) keys_[i] = rawKeys_[i] || deviceKeys_[i];  // a device's too
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (swallowed_[i]) {
            if (keys_[i]) keys_[i] = false;
            else swallowed_[i] = false;
        }
    if (capturing_)
        for (std::size_t i = 1; i < keys_.size(); ++i)
            if (keys_[i] && !prevKeys_[i]) {
                captured_ = static_cast<Key>(i);
                capturing_ = false;
                swallowed_[i] = true;
                keys_[i] = false;
                break;
            }
    for (auto& [name, held] : buttons_) prevButtons_[name] = held;
    for (auto& [name, held] : buttons_) {
        bool h = false;
        if (auto it = scriptedButtons_.find(name); it != scriptedButtons_.end()) h = it->second;
        if (auto it = deviceButtons_.find(name); it != deviceButtons_.end()) h = h || it->second;
        if (auto it = scriptedAxes_.find(name); it != scriptedAxes_.end()) h = h || it->second != 0;
        if (controls_.drivesWithKeys()) {
            if (name == "Jump") h = h || boundNow("Jump");
            if (name == "Vertical") h = h || boundNow("Vertical+") || boundNow("Vertical-");
            if (name == "Horizontal") h = h || boundNow("Horizontal+") || boundNow("Horizontal-");
        }
        held = h;
    }

    // Touches: ended ones leave; others carry on as stationary unless a source moved them.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    for (auto& p : pendingTouches_) {
        auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == p.fingerId; });
        if (it == touches_.end()) {
            if (p.phase == TouchPhase::Ended || p.phase == TouchPhase::Canceled) {
                // A touch that begins and ends between two frames still shows its end once.
                touches_.push_back(Touch{p.fingerId, p.phase, p.position, {0, 0}});
            } else {
                touches_.push_back(Touch{p.fingerId, p.phase, p.position, {0, 0}});
            }
        } else {
            it->deltaPosition = p.position - it->position;
            it->position = p.position;
            it->phase = p.phase;
        }
    }
    pendingTouches_.clear();

    prevPointerHeld_ = pointerHeld_;
    pointerHeld_ = rawPointerHeld_;
    pointer_ = rawPointer_;

    // The pad with its last frame's state, and the focus.
    prevPad_ = pad_;
    pad_ = rawPad_;
    focusLost_ = std::exchange(lostPending_, false);
}

}  // namespace eng
