/*
 * Starts a timed routine and shows the panel; the routine waits first, so its hiding comes last.
 */
#include "ui/coroutine.h"

#include "platform/core/Registry.h"

CONVOY_REGISTER(coroutine) {
    c.field("panel", &coroutine::panel);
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
