#include "app/desktop/TimelineInput.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/core/World.h"
#include "platform/input/sdl/SdlInput.h"

namespace desktop {

namespace {

void push(SDL_Event& e) {
    e.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&e);
}

// How far apart two points may be and still be the mouse's one point (drawable pixels lost
// to window coordinates where the desktop scales windows).
constexpr float kSamePoint = 2.5f;

}  // namespace

std::string TimelineInput::refuse(const std::vector<app::Action>& actions) {
    for (auto& a : actions)
        if (a.kind == app::Action::Kind::Touch && a.touchId != 0 && a.touchId != 1)
            return fmt::format("{}: the window has touches 0 (the left mouse button) and 1 (the right one, held with the left)",
                               a.describe());
    return {};
}

SDL_Point TimelineInput::toWindow(eng::Vec2 p) const {
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    SDL_GetWindowSize(window_, &ww, &wh);
    float sx = dw > 0 ? static_cast<float>(ww) / static_cast<float>(dw) : 1.0f;
    float sy = dh > 0 ? static_cast<float>(wh) / static_cast<float>(dh) : 1.0f;
    return SDL_Point{static_cast<int>(std::lround(p.x * sx)), static_cast<int>(std::lround(p.y * sy))};
}

void TimelineInput::motion(SDL_Point at) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(window_);
    e.motion.which = 0;
    e.motion.state = (left_ ? SDL_BUTTON_LMASK : 0u) | (right_ ? SDL_BUTTON_RMASK : 0u);
    e.motion.x = at.x;
    e.motion.y = at.y;
    push(e);
}

void TimelineInput::button(Uint8 which, bool down, SDL_Point at) {
    (which == SDL_BUTTON_LEFT ? left_ : right_) = down;
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(window_);
    e.button.which = 0;
    e.button.button = which;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = at.x;
    e.button.y = at.y;
    push(e);
}

void TimelineInput::key(eng::World&, eng::Key key, bool held) {
    SDL_Event e{};
    e.type = held ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(window_);
    e.key.state = held ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = 0;
    e.key.keysym.scancode = eng::scancodeOf(key);
    e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
    push(e);
}

void TimelineInput::click(eng::World&, eng::Vec2 p) {
    SDL_Point at = toWindow(p);
    motion(at);  // the mouse goes there first, as a hand would move it
    // Down and up at once, as a quick tap is: the frame reads the press and its release.
    button(SDL_BUTTON_LEFT, true, at);
    button(SDL_BUTTON_LEFT, false, at);
}

void TimelineInput::afterFrame(eng::World&) {}

std::string TimelineInput::touch(eng::World& w, int id, eng::TouchPhase phase, eng::Vec2 p) {
    // Touches count from the bottom of the drawable; the mouse from its top.
    eng::Vec2 top(p.x, w.screenSize().y - p.y);
    SDL_Point at = toWindow(top);
    bool ends = phase == eng::TouchPhase::Ended || phase == eng::TouchPhase::Canceled;
    if (id == 0) {
        switch (phase) {
            case eng::TouchPhase::Began: button(SDL_BUTTON_LEFT, true, at); break;
            case eng::TouchPhase::Moved: motion(at); break;
            case eng::TouchPhase::Stationary: break;
            case eng::TouchPhase::Ended:
            case eng::TouchPhase::Canceled:
                motion(at);
                if (right_) button(SDL_BUTTON_RIGHT, false, at);  // touch 1 ends with it
                button(SDL_BUTTON_LEFT, false, at);
                break;
        }
        touch0_ = p;
        return {};
    }
    // Touch 1: the right button, at the left one's point.
    if (!ends && !left_)
        return "touch 1 is the right mouse button held with the left one, and touch 0 (the left button) is not down";
    if (!ends && (std::abs(p.x - touch0_.x) > kSamePoint || std::abs(p.y - touch0_.y) > kSamePoint))
        return fmt::format("touch 1 is the right mouse button, at the mouse's one point: ({}, {}) is not touch 0's ({}, {})",
                           p.x, p.y, touch0_.x, touch0_.y);
    if (phase == eng::TouchPhase::Began) button(SDL_BUTTON_RIGHT, true, at);
    if (ends && right_) button(SDL_BUTTON_RIGHT, false, at);
    return {};
}

}  // namespace desktop
