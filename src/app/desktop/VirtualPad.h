// VirtualPad: the timeline's pad in the desktop game, as a real SDL device. It attaches a
// virtual joystick that SDL describes as a game controller with the standard mapping (every
// button and axis of SDL's game-controller layout, the D-pad as buttons), so that what runs is
// the real path: SDL's device added and removed events, SdlInput opening the pad and polling
// it each frame. Values set here reach the pad at SDL's next event pump, as a real pad's do.
// Names are the timeline's (PadState::buttonTable / axisTable): sticks -1 ... 1, y downward;
// triggers 0 ... 1.
#pragma once

#include <SDL.h>

#include <string>

#include "app/shared/Timeline.h"

namespace desktop {

class VirtualPad {
public:
    VirtualPad() = default;
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;
    ~VirtualPad();  // pulls the pad out

    // Plays a pad action (plug in, pull out, an axis, a button). Throws app::ActionError,
    // naming the action, when SDL refuses.
    void play(const app::Action& action);
    bool plugged() const { return joystick_ != nullptr; }

private:
    void plug(const app::Action& action);
    void unplug();

    SDL_Joystick* joystick_ = nullptr;  // our own handle, for setting its state
    SDL_JoystickID id_ = -1;
};

}  // namespace desktop
