// SdlInput: keyboard, mouse and gamepads from SDL2, written into the engine's Input.
//
// Keyboard: every key the engine names (Input.h), each press and release handed as it comes
// to InputMapping (InputMapping.h), which writes it into the Input, so that a key tapped
// between two frames still counts; the drive axes, tilt keys, Escape (the Cancel binding) and
// gamepad meanings are the mapping's, fed each frame with the controller state.
// Mouse: the left button is touch 0 and the pointer, each press and release written as it
// comes; while the right button is held too, a second touch (id 1) sits at the same point.
// Gamepad: the first one plugged in (SDL's game-controller API: device added and removed
// events, its state polled before each frame); when it is pulled out, another one still
// plugged in takes over, and what it held is let go.
// Losing the window's focus (or minimising it) releases everything held and tells the Input
// (Input::focusLost), so that a level can pause.
#pragma once

#include <SDL.h>

#include "platform/input/Input.h"
#include "platform/input/InputMapping.h"

namespace eng {

// The scancode SdlInput reads as `key` (SDL_SCANCODE_UNKNOWN for Key::None): what a script
// puts in the key events it makes, so that they read as the player's.
SDL_Scancode scancodeOf(Key key);

class SdlInput {
public:
    SdlInput();
    ~SdlInput();

    // One SDL event; `height` is the drawable's height (touches count from the bottom).
    void handle(const SDL_Event& e, Input& in, float height);
    // Before each frame: the smoothed axes and gamepad state, for `dt` unscaled seconds.
    void update(Input& in, float dt);
    void releaseAll(Input& in);

private:
    void open(int deviceIndex);

    InputMapping mapping_;
    bool left_ = false, right_ = false, rightButton_ = false;
    Vec2 mouse_{0, 0};
    bool touching_ = false;
    SDL_GameController* pad_ = nullptr;
};

}  // namespace eng
