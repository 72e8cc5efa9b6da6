#include "state/TimeHold.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(TimeHold) {
    c.summary("Keeps a level still while a question is up: while its window is live the time scale is held at 0, "
              "and when the window closes the time scale it found when the window opened comes back.");
    c.field("window", &TimeHold::window)
        .meaning("The window (a quit question) under which time stands still.");
}

// Checked in both passes, so a window opened by a frame callback before or after this one
// stops time before the next frame's physics steps.
void TimeHold::onFrame() { check(); }
void TimeHold::onAfterFrame() { check(); }

void TimeHold::check() {
    eng::GameObject* w = window.get();
    bool up = w && w->isLive();
    if (up && !holding_) {
        holding_ = true;
        found_ = world().time().timeScale;
    } else if (!up && holding_) {
        holding_ = false;
        world().setTimeScale(found_);
        return;
    }
    if (holding_ && world().time().timeScale != 0) world().setTimeScale(0);
}
