// TimelineInput: a timeline's keys, clicks, presses and touches in the window as the player's
// own: SDL events pushed on SDL's queue, which the frame's event pass reads with the real ones
// (the ad overlay's presses, SdlInput, the Input's edges), so that a fault of that path shows
// in a scripted run too.
//
//   key      a key-down or key-up event of the key's scancode
//   click    the mouse moves to the point, its left button goes down, and up again in the
//            next frame (kClickUpNextFrame below); a press clicks its widget's centre
//   touch    the mouse, as SdlInput makes touches of it: touch 0 is the left button (began:
//            down, moved: the mouse moves, ended or canceled: up); touch 1 is the right button
//            held with the left, at the same point (it follows touch 0, and ends with it)
//
// Points arrive in drawable pixels (the timeline's) and are pushed in window coordinates,
// which the event pass turns back into drawable pixels: where the desktop scales windows,
// they land on the drawable pixel nearest below.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "app/shared/ActionPlayer.h"

namespace desktop {

class TimelineInput : public app::InputRoute {
public:
    explicit TimelineInput(SDL_Window* window) : window_(window) {}

    // What the mouse cannot play, before the run: touch ids other than 0 and 1. Returns the
    // message naming the first such action, or nothing.
    static std::string refuse(const std::vector<app::Action>& actions);

    void key(eng::World& w, eng::Key key, bool held) override;
    void click(eng::World& w, eng::Vec2 p) override;
    std::string touch(eng::World& w, int id, eng::TouchPhase phase, eng::Vec2 p) override;
    void afterFrame(eng::World& w) override;

private:
    // A point in drawable pixels from the top-left, in window coordinates.
    SDL_Point toWindow(eng::Vec2 p) const;
    void button(Uint8 which, bool down, SDL_Point at);
    void motion(SDL_Point at);

    SDL_Window* window_;
    bool left_ = false, right_ = false;  // the buttons as pushed
    eng::Vec2 touch0_{0, 0};             // touch 0's point while the left button is down
};

}  // namespace desktop
