/*
 * Runs a showroom of display models. onStart fixes the last position, onFrame turns the models,
 * and the two buttons pass the shared position and the static choice in CarSelectionLevels to the
 * common carousel steps.
 */
#include "ui/CarSelectScript.h"

#include "platform/core/Registry.h"
#include "ui/CarSelectionLevels.h"
#include "ui/SelectionSteps.h"

CONVOY_REGISTER(CarSelectScript) {
    c.summary("A vehicle carousel on its own, for screens without a level panel: five display models turn on their "
              "stand; Next and Previous step through them (no wrap-around) and record the shown vehicle as the one "
              "chosen.");
    c.field("cars", &CarSelectScript::cars)
        .meaning("The five display models, in carousel order.");
    c.field("test", &CarSelectScript::test)
        .meaning("Kept for older scenes; nothing reads it.");
    c.op("Next", &CarSelectScript::Next);
    c.op("Previous", &CarSelectScript::Previous);
}

// Five models give 4. The cast comes before the subtraction, so an empty list gives -1 instead of
// wrapping.
void CarSelectScript::onStart() { lastIndex = static_cast<int>(cars.size()) - 1; }

void CarSelectScript::onFrame() { ui::turnModels(cars); }

void CarSelectScript::Next() { ui::carouselForward(cars, index, lastIndex, CarSelectionLevels::CarSelect); }
void CarSelectScript::Previous() { ui::carouselBack(cars, index, CarSelectionLevels::CarSelect); }
