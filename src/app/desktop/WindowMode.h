// WindowMode: switches the game's window between full screen and a window, both ways.
//
// Full screen takes the desktop's resolution (no mode change). Where a window manager supports
// full-screen windows it does the switch. On X11 without one (a bare X server, a kiosk, a
// virtual display) nothing answers the request: the window would keep its size and place while
// SDL reports the screen's size, and the picture would be drawn for a screen the window does
// not cover. There the window is moved over the whole screen here, and put back where it was
// on the way out. Leaving a full screen the window opened in, it becomes the windowed size
// given at construction, centred.
#pragma once

#include <SDL.h>

namespace desktop {

class WindowMode {
public:
    // `windowedW` x `windowedH`: the window's size when it is not full screen.
    WindowMode(SDL_Window* window, int windowedW, int windowedH);

    bool fullscreen() const;
    // Does nothing when the window is already in that state.
    void setFullscreen(bool full);

private:
    SDL_Window* window_;
    SDL_Rect windowed_;  // where the window goes when it leaves full screen (x centred: not placed yet)
};

}  // namespace desktop
