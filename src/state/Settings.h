// Settings: the table of the player's settings (key, kind, range, default) and the validated
// reads and writes that everything reading a setting goes through.
//
// A read returns the stored value when it is of the setting's kind and in its range, else
// the default: silently for a missing key, with one warning per key per run for a value that
// an older or damaged store left (another kind, out of range, a string that is not one of
// the choices). A float setting also takes a whole number (a --pref value of 1 is stored as
// an int). A write of a value outside the table's range stores nothing and returns false.
//
//   key                kind    range                         default
//   "val"              int     0 / 1 (1 = music off)         0
//   "SoundOn"          string  "True" / "False"              "True" (written on the first run)
//   "renderQuality"    string  low / medium / high           high (the desktop measures one on its first run)
//   "fullscreen"       int     0 / 1                         0
//   "renderScale"      float   0.5 ... 1                     1
//   "controlMode"      string  keyboard / touch              keyboard
//   "padDeadzone"      float   0 ... 0.9                     0.15
//   "tiltSensitivity"  float   0.25 ... 4                    1
//   "showAds"          int     0 / 1 (1 = test ads drawn)    0
//   "minimap"          int     0 / 1                         1 (the HUD's minimap shown)
//   "minimapNorthUp"   int     0 / 1                         0 (the map turns with the player)
//   "targetMarker"     int     0 / 1                         1 (the HUD marks the current target)
//   "speedUnit"        string  kmh / mph                     kmh (the speedometers follow it)
//   "liveReload"       int     0 / 1 (1 = reload a saved scene)  0 (convoy --reload turns it on for one run)
//   "ghosts"           int     0 / 1                         1 (a level shows its best run's ghost)
//   "lastGame"         string  a game's build name           "" (none yet)
//   "bind.NAME"        string  key names joined by commas    the binding's default keys (eng::Controls)
//   "padbind.NAME"     string  a pad button's name, not start  the binding's default pad button (Jump: south,
//                                                                Reset: back; eng::Controls::padButtons)
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/PrefStore.h"
#include "platform/input/Input.h"

namespace eng {
class World;
}

namespace state {

struct SettingInfo {
    enum class Kind { Int, Float, String };
    std::string key;
    Kind kind = Kind::Int;
    float lo = 0, hi = 0;               // Int and Float
    std::vector<std::string> choices;   // String: the values allowed (empty: key names, for a binding)
    eng::PrefValue def;

    // Whether v is a valid value of this setting (a float setting takes a whole number too).
    bool accepts(const eng::PrefValue& v) const;
};

class Settings {
public:
    static constexpr const char* kOn = "True";
    static constexpr const char* kOff = "False";

    static const std::vector<SettingInfo>& table();
    // The setting of the key; nullptr for a key that is not a setting.
    static const SettingInfo* find(std::string_view key);
    // "bind." + the binding's name.
    static std::string bindingKey(std::string_view binding);
    // "padbind." + the name of a binding with a pad button.
    static std::string padBindingKey(std::string_view binding);

    // Validated reads (see above). The kind asked for must be the setting's.
    static int getInt(const eng::PrefStore& store, std::string_view key);
    static float getFloat(const eng::PrefStore& store, std::string_view key);
    static std::string getString(const eng::PrefStore& store, std::string_view key);
    // Reads every setting the store holds, so that each value a setting does not take is
    // warned about once at start, whether or not this program reads that setting.
    static void checkStored(const eng::PrefStore& store);
    // Checked writes: false, and nothing stored, for a value the setting does not accept.
    static bool set(eng::PrefStore& store, std::string_view key, const eng::PrefValue& v);
    // Stores the setting's default.
    static void restore(eng::PrefStore& store, std::string_view key);

    // The first run: with "SoundOn" missing, writes "True" once; a stored value is kept.
    static void firstRun(eng::PrefStore& store);

    // The control settings as the input layer takes them, and their application to the
    // world's input (from its next frame on).
    static eng::Controls controls(const eng::PrefStore& store);
    static void applyControls(eng::World& world);

    // Forgets which keys have warned (a new run, in tests).
    static void resetWarnings();
};

}  // namespace state
