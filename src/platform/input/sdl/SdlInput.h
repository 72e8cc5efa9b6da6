// SdlInput: keyboard, mouse and gamepads from SDL2, written into the engine's Input.
//
// Keyboard: every key the engine names (Input.h). The drive axes rise toward a held key at
// 3 units per second and fall back to 0 at 3 per second; pressing the opposite key snaps
// through 0 first. Jump is Space; "Vertical" reads as a button while Up/Down/W/S is held.
// Tilt from the keyboard: Q tilts left, E tilts right (acceleration x -0.5 / +0.5).
// Mouse: the left button is touch 0 and the pointer; while the right button is held too, a
// second touch (id 1) sits at the same point.
// Gamepad (the first one plugged in): left stick x is Horizontal and tilt, right trigger
// drives forward and left trigger back (Vertical), south button is Jump, start is Escape.
// Losing the window's focus releases everything held.
#pragma once

#include <SDL.h>

#include "platform/input/Input.h"

namespace eng {

class SdlInput {
public:
    SdlInput();
    ~SdlInput();

    // One SDL event; `height` is the drawable's height (touches count from the bottom).
    void handle(const SDL_Event& e, Input& in, float height);
    // Before each frame: the smoothed axes and gamepad state, for `dt` unscaled seconds.
    void update(Input& in, float dt);
    void releaseAll(Input& in);

    // Smoothing of a keyboard axis toward target over dt (the rates above).
    static float smooth(float current, float target, float dt);

private:
    float horizontal_ = 0, vertical_ = 0;
    bool left_ = false, right_ = false, rightButton_ = false;
    Vec2 mouse_{0, 0};
    bool touching_ = false;
    SDL_GameController* pad_ = nullptr;
};

}  // namespace eng
