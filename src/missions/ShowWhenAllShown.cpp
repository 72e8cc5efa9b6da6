#include "missions/ShowWhenAllShown.h"

#include <string>

#include "missions/MissionSteps.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/gui/Text.h"

CONVOY_REGISTER(ShowWhenAllShown) {
    c.summary("Watches objects that a level shows one by one (a road's pieces) and, the first frame all of them are "
              "shown (once each time it is enabled), shows every target: a road's end block comes only with the "
              "whole road. A counter text reads the label and how many are still hidden, then the done label.");
    c.field("pieces", &ShowWhenAllShown::pieces)
        .meaning("The objects it waits for; each counts as shown when it is active itself.");
    c.field("targets", &ShowWhenAllShown::targets)
        .meaning("The objects it shows once every piece is shown.");
    c.field("counter", &ShowWhenAllShown::counter)
        .meaning("A Text that shows how many pieces are left; empty: none.");
    c.field("label", &ShowWhenAllShown::label)
        .meaning("The counter's words before the number left.");
    c.field("doneLabel", &ShowWhenAllShown::doneLabel)
        .meaning("The counter's text once every piece is shown.");
}

int ShowWhenAllShown::left() const {
    int n = 0;
    for (const auto& p : pieces) n += !p->activeSelf();
    return n;
}

void ShowWhenAllShown::onEnabled() { fired_ = false; }

void ShowWhenAllShown::onFrame() {
    int n = left();
    if (counter) counter->text = n > 0 ? label + std::to_string(n) : doneLabel;
    if (fired_ || n > 0) return;
    fired_ = true;
    missions::setAllActive(targets, true);
    eng::Log::info("every piece is shown");
}
