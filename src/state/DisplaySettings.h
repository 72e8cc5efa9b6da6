// DisplaySettings: the desktop's display choices read from the shared settings store, each
// read validated.
//
// "fullscreen" is an int, 0 or 1 (default 0). "renderScale" is a float from 0.5 to 1.0
// (default 1.0), the fraction of the window's resolution the 3D scene is drawn at; an int in
// that range (1, from a hand-written --pref) counts as the same float. A missing key reads as
// its default without a word; a value out of range or of another type reads as the default
// too, with one warning per key for the reader's lifetime (one reader lives for the run), so
// a value polled every frame cannot fill the log.
#pragma once

#include "platform/core/PrefStore.h"

namespace state {

class DisplaySettings {
public:
    static constexpr int kFullscreenDefault = 0;
    static constexpr float kRenderScaleDefault = 1.0f;
    static constexpr float kRenderScaleMin = 0.5f, kRenderScaleMax = 1.0f;

    // The stored "fullscreen" choice.
    bool fullscreen(const eng::PrefStore& prefs);
    // The stored "renderScale", within 0.5 .. 1.0.
    float renderScale(const eng::PrefStore& prefs);

private:
    bool warnedFullscreen_ = false, warnedRenderScale_ = false;
};

}  // namespace state
