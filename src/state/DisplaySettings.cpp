/*
 * Reads two display settings and replaces unusable values with defaults. Both reads take the same
 * path: a missing key returns the default at once, a valid value is returned, and whatever remains
 * goes through warnOnce. INT_MIN and NaN serve as read defaults that reveal a value of another
 * type. The warned flags belong to the DisplaySettings object, so a second object would warn
 * again.
 */
#include "state/DisplaySettings.h"

#include <climits>
#include <cmath>
#include <string>
#include <variant>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "state/GameState.h"

namespace state {

namespace {

// The stored value as text for the warning ("2", "0.3", "\"yes\"").
std::string shown(const eng::PrefStore& prefs, const char* key) {
    if (int i = prefs.getInt(key, INT_MIN); i != INT_MIN) return std::to_string(i);
    if (float f = prefs.getFloat(key, NAN); !std::isnan(f)) return fmt::format("{}", f);
    return "\"" + prefs.getString(key) + "\"";
}

void warnOnce(bool& warned, const eng::PrefStore& prefs, const char* key, const std::string& expected, const std::string& fallback) {
    if (warned) return;
    warned = true;
    eng::Log::warning(fmt::format("setting \"{}\" is {}, expected {}: using {}", key, shown(prefs, key), expected, fallback));
}

}  // namespace

bool DisplaySettings::fullscreen(const eng::PrefStore& prefs) {
    if (!prefs.has(keys::fullscreen)) return kFullscreenDefault != 0;
    // INT_MIN marks a value of another type (a read of the wrong type gives the default back).
    int v = prefs.getInt(keys::fullscreen, INT_MIN);
    if (v == 0 || v == 1) return v == 1;
    warnOnce(warnedFullscreen_, prefs, keys::fullscreen, "0 or 1", std::to_string(kFullscreenDefault));
    return kFullscreenDefault != 0;
}

float DisplaySettings::renderScale(const eng::PrefStore& prefs) {
    if (!prefs.has(keys::renderScale)) return kRenderScaleDefault;
    float v = prefs.getFloat(keys::renderScale, NAN);
    // A stored int 1 reads as NaN here, so it is read again as an int and becomes 1.0.
    if (std::isnan(v)) {
        int i = prefs.getInt(keys::renderScale, INT_MIN);
        if (i != INT_MIN) v = static_cast<float>(i);
    }
    // NaN fails both comparisons, so a string value falls through to the warning and the default.
    if (v >= kRenderScaleMin && v <= kRenderScaleMax) return v;
    warnOnce(warnedRenderScale_, prefs, keys::renderScale, fmt::format("{} to {}", kRenderScaleMin, kRenderScaleMax),
             fmt::format("{}", kRenderScaleDefault));
    return kRenderScaleDefault;
}

}  // namespace state
