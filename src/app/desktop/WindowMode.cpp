#include "app/desktop/WindowMode.h"

#include <SDL_syswm.h>

#include <cstring>
#include <string>

#include "platform/core/Log.h"

// Last: Xlib's macros (None, Success, Status...) would clash with the names of other headers.
#ifdef SDL_VIDEO_DRIVER_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace desktop {

namespace {

#ifdef SDL_VIDEO_DRIVER_X11

struct X11Window {
    Display* display = nullptr;
    Window window = 0;
};

bool x11Of(SDL_Window* w, X11Window& out) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    out.display = info.info.x11.display;
    out.window = info.info.x11.window;
    return out.display && out.window;
}

int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The window property `name` of `on` as one window id, 0 when it is missing.
Window windowProperty(Display* d, Window on, Atom name) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window found = 0;
    if (XGetWindowProperty(d, on, name, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data)
        std::memcpy(&found, data, sizeof found);
    if (data) XFree(data);
    return found;
}

// True when a running window manager says it handles full-screen windows: the root names a
// check window that names itself (so the manager is alive), and the root's list of supported
// hints holds the full-screen state.
bool managerDoesFullscreen(Display* d) {
    Window root = DefaultRootWindow(d);
    Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Window wm = windowProperty(d, root, check);
    if (!wm) return false;
    // The check window of a manager that has gone away no longer exists: ignore that error.
    XSync(d, False);
    auto previous = XSetErrorHandler(ignoreXError);
    bool alive = windowProperty(d, wm, check) == wm;
    XSync(d, False);
    XSetErrorHandler(previous);
    if (!alive) return false;
    Atom supported = XInternAtom(d, "_NET_SUPPORTED", False), wanted = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(d, root, supported, 0, 4096, False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        type == XA_ATOM && format == 32 && data) {
        auto* atoms = reinterpret_cast<Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == wanted;
    }
    if (data) XFree(data);
    return found;
}

// Moves and sizes the X window itself, and waits until the server has done it, so that SDL
// reads the new size from the next round of events.
void placeX11(const X11Window& x, const SDL_Rect& r, bool raise) {
    XMoveResizeWindow(x.display, x.window, r.x, r.y, static_cast<unsigned>(r.w), static_cast<unsigned>(r.h));
    if (raise) XRaiseWindow(x.display, x.window);
    XSync(x.display, False);
}

#endif

}  // namespace

WindowMode::WindowMode(SDL_Window* window, int windowedW, int windowedH) : window_(window) {
    windowed_ = SDL_Rect{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowedW, windowedH};
    if (!fullscreen()) SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
}

bool WindowMode::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void WindowMode::setFullscreen(bool full) {
    if (full == fullscreen()) return;
    int display = SDL_GetWindowDisplayIndex(window_);
    SDL_Rect screen{};
    if (display < 0 || SDL_GetDisplayBounds(display, &screen) != 0) screen = SDL_Rect{0, 0, 0, 0};
    if (full) {
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    }
    if (SDL_SetWindowFullscreen(window_, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        eng::Log::warning(std::string("full screen could not be switched: ") + SDL_GetError());
        return;
    }
#ifdef SDL_VIDEO_DRIVER_X11
    X11Window x;
    if (x11Of(window_, x) && !managerDoesFullscreen(x.display)) {
        if (full && screen.w > 0) {
            placeX11(x, screen, true);
        } else if (!full) {
            SDL_Rect r = windowed_;
            if (r.x == SDL_WINDOWPOS_CENTERED) {
                r.x = screen.x + (screen.w - r.w) / 2;
                r.y = screen.y + (screen.h - r.h) / 2;
            }
            placeX11(x, r, false);
        }
        return;
    }
#endif
    // A window manager restores the size the window had before full screen; a window that
    // opened full screen had none, so it gets the windowed size.
    if (!full && windowed_.x == SDL_WINDOWPOS_CENTERED) {
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
}

}  // namespace desktop
