/*
 * Keeps one table of settings and passes reads and writes through it. A getter finds the entry by
 * key and kind, then read takes the stored value if accepts allows it, or else the default; set
 * makes the same accepts check before it writes. The table is built on first use and then stays as
 * it is, while the set of warned keys is shared by all stores until resetWarnings empties it.
 */
#include "state/Settings.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "state/GameBuilds.h"
#include "state/GameState.h"

namespace state {

namespace {

using Kind = SettingInfo::Kind;

// Both bounds are inclusive. The default is not checked here: for an Int setting it has to hold an
// int, since getInt takes it out with std::get, which throws on another type.
SettingInfo number(const char* key, Kind kind, float lo, float hi, eng::PrefValue def) {
    SettingInfo s;
    s.key = key;
    s.kind = kind;
    s.lo = lo;
    s.hi = hi;
    s.def = std::move(def);
    return s;
}

SettingInfo choice(const char* key, std::vector<std::string> choices, std::string def) {
    SettingInfo s;
    s.key = key;
    s.kind = Kind::String;
    s.choices = std::move(choices);
    s.def = std::move(def);
    return s;
}

std::vector<SettingInfo> makeTable() {
    std::vector<SettingInfo> t{
        number(keys::val, Kind::Int, 0, 1, 0),
        choice(keys::SoundOn, {Settings::kOn, Settings::kOff}, Settings::kOn),
        choice(keys::renderQuality, {"low", "medium", "high"}, "high"),
        number(keys::fullscreen, Kind::Int, 0, 1, 0),
        number(keys::renderScale, Kind::Float, 0.5f, 1.0f, 1.0f),
        choice(keys::controlMode, {"keyboard", "touch"}, "keyboard"),
        number(keys::padDeadzone, Kind::Float, 0.0f, 0.9f, eng::Controls::kDefaultDeadzone),
        number(keys::tiltSensitivity, Kind::Float, 0.25f, 4.0f, 1.0f),
        number(keys::showAds, Kind::Int, 0, 1, 0),
        number(keys::minimap, Kind::Int, 0, 1, 1),
        number(keys::minimapNorthUp, Kind::Int, 0, 1, 0),
        number(keys::targetMarker, Kind::Int, 0, 1, 1),
        number(keys::ghosts, Kind::Int, 0, 1, 1),
        choice(keys::speedUnit, {"kmh", "mph"}, "kmh"),
        number(keys::liveReload, Kind::Int, 0, 1, 0),
        // The chooser also checks that the game is present; "" is none chosen yet.
        choice(keys::lastGame, std::vector<std::string>(std::begin(games), std::end(games)), ""),
    };
    // Each key binding becomes a setting without choices, which makes accepts parse the string as
    // key names instead of looking it up in a list.
    for (auto& [name, ks] : eng::Controls::defaultBindings()) {
        SettingInfo s;
        s.key = Settings::bindingKey(name);
        s.kind = Kind::String;
        s.def = eng::Controls::format(ks);
        t.push_back(std::move(s));
    }
    // Pad buttons do get a list, so only the names in padBindable are accepted for them.
    for (auto& [name, button] : eng::Controls::defaultPadButtons())
        t.push_back(choice(Settings::padBindingKey(name).c_str(), eng::Controls::padBindable(), button));
    return t;
}

std::string describe(const eng::PrefValue& v) {
    if (auto* i = std::get_if<int>(&v)) return fmt::format("the int {}", *i);
    if (auto* f = std::get_if<float>(&v)) return fmt::format("the float {}", *f);
    return fmt::format("the string \"{}\"", std::get<std::string>(v));
}

std::string shown(const eng::PrefValue& v) {
    if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) return fmt::format("{}", *f);
    return fmt::format("\"{}\"", std::get<std::string>(v));
}

// Holds setting keys, not stores or values, so a second bad value under the same key stays silent
// until resetWarnings.
std::set<std::string, std::less<>>& warned() {
    static std::set<std::string, std::less<>> keys;
    return keys;
}

// An unknown key or the wrong kind is a mistake in the calling code, not bad stored data, so it
// throws instead of falling back to a default.
const SettingInfo& info(std::string_view key, Kind kind) {
    const SettingInfo* s = Settings::find(key);
    if (!s || s->kind != kind) throw std::logic_error(fmt::format("\"{}\" is not a setting of that kind", key));
    return *s;
}

// The stored value when the setting accepts it, else its default (with the one warning).
eng::PrefValue read(const eng::PrefStore& store, const SettingInfo& s) {
    std::optional<eng::PrefValue> v = store.get(s.key);
    if (!v) return s.def;
    if (s.accepts(*v)) return *v;
    if (warned().insert(s.key).second)
        eng::Log::warning(fmt::format("setting \"{}\": the store holds {}, which it does not take; using {}", s.key,
                                      describe(*v), shown(s.def)));
    return s.def;
}

}  // namespace

bool SettingInfo::accepts(const eng::PrefValue& v) const {
    switch (kind) {
        case Kind::Int: {
            auto* i = std::get_if<int>(&v);
            return i && *i >= lo && *i <= hi;
        }
        case Kind::Float: {
            float f = 0;
            // A stored int 1 passes for a range of 0.5 to 1, but read hands it on still as an int,
            // which is why getFloat converts.
            if (auto* p = std::get_if<float>(&v)) f = *p;
            else if (auto* i = std::get_if<int>(&v)) f = static_cast<float>(*i);
            else return false;
            return std::isfinite(f) && f >= lo && f <= hi;
        }
        case Kind::String: {
            auto* s = std::get_if<std::string>(&v);
            if (!s) return false;
            if (choices.empty()) return eng::Controls::parse(*s).has_value();
            return std::find(choices.begin(), choices.end(), *s) != choices.end();
        }
    }
    return false;
}

// Built once and not changed afterwards, so the pointers that find returns into it stay valid
// while the program runs.
const std::vector<SettingInfo>& Settings::table() {
    static const std::vector<SettingInfo> t = makeTable();
    return t;
}

void Settings::checkStored(const eng::PrefStore& store) {
    // Only the warning inside read is wanted, so its result is dropped. The store itself is not
    // corrected.
    for (auto& s : table())
        if (store.has(s.key)) (void)read(store, s);
}

const SettingInfo* Settings::find(std::string_view key) {
    for (auto& s : table())
        if (s.key == key) return &s;
    return nullptr;
}

std::string Settings::bindingKey(std::string_view binding) { return std::string(keys::bindPrefix) + std::string(binding); }

std::string Settings::padBindingKey(std::string_view binding) {
    return std::string(keys::padBindPrefix) + std::string(binding);
}

// The std::get matches because info has confirmed the kind and accepts lets only an int through
// for it.
int Settings::getInt(const eng::PrefStore& store, std::string_view key) {
    return std::get<int>(read(store, info(key, Kind::Int)));
}

float Settings::getFloat(const eng::PrefStore& store, std::string_view key) {
    eng::PrefValue v = read(store, info(key, Kind::Float));
    if (auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
    return std::get<float>(v);
}

std::string Settings::getString(const eng::PrefStore& store, std::string_view key) {
    return std::get<std::string>(read(store, info(key, Kind::String)));
}

bool Settings::set(eng::PrefStore& store, std::string_view key, const eng::PrefValue& v) {
    const SettingInfo* s = find(key);
    if (!s || !s->accepts(v)) return false;
    // A whole number given for a float setting is written as a float, so 1 becomes 1.0 and the
    // next read finds the setting's own type.
    if (auto* i = std::get_if<int>(&v); i && s->kind == Kind::Float) store.setFloat(key, static_cast<float>(*i));
    else if (i) store.setInt(key, *i);
    else if (auto* f = std::get_if<float>(&v)) store.setFloat(key, *f);
    else store.setString(key, std::get<std::string>(v));
    return true;
}

void Settings::restore(eng::PrefStore& store, std::string_view key) {
    if (const SettingInfo* s = find(key)) set(store, key, s->def);
}

void Settings::firstRun(eng::PrefStore& store) {
    // Only presence is tested, so even a stored value that the setting does not take is left in
    // place, and read covers it with the default.
    if (!store.has(keys::SoundOn)) store.setString(keys::SoundOn, kOn);
}

eng::Controls Settings::controls(const eng::PrefStore& store) {
    eng::Controls c;
    c.mode = getString(store, keys::controlMode) == "touch" ? eng::Controls::Mode::Touch : eng::Controls::Mode::Keyboard;
    c.padDeadzone = getFloat(store, keys::padDeadzone);
    c.tiltSensitivity = getFloat(store, keys::tiltSensitivity);
    // The result of parse is used without a test: stored text has already passed it in accepts,
    // and the default comes from Controls::format, whose output parse must be able to read. Each
    // name here must also be in defaultBindings, or info throws.
    for (auto& [name, ks] : c.bindings) ks = *eng::Controls::parse(getString(store, bindingKey(name)));
    for (auto& [name, button] : c.padButtons) button = getString(store, padBindingKey(name));
    return c;
}

// Hands over a copy of the settings as they are now, so a control setting stored later needs
// another call to take effect.
void Settings::applyControls(eng::World& world) { world.input().setControls(controls(world.prefs())); }

void Settings::resetWarnings() { warned().clear(); }

}  // namespace state
