/*
 * Shows a panel when the level starts and hides it from a routine. The routine's first step is the
 * wait, so starting it before the panel is switched on does not hide the panel early.
 */
#include "ui/coroutine.h"

#include "platform/core/Registry.h"

CONVOY_REGISTER(coroutine) {
    c.summary("Shows a panel for the first 4 seconds of a level (game time, so a pause keeps it longer).");
    c.field("panel", &coroutine::panel)
        .meaning("The panel.");
    c.routine("show", &coroutine::show);
}

void coroutine::onStart() {
    startRoutine(show());
    panel->setActive(true);
}

eng::Routine coroutine::show() {
    co_await eng::seconds(4);
    panel->setActive(false);
}
