/*
 * Keeps a position in the model list and leaves the stepping, the recording of the choice and the
 * turning to shared helpers, with the upper bound measured once at start.
 */
#include "ui/CarSelectScript.h"

#include "platform/core/Registry.h"
#include "ui/CarSelectionLevels.h"
#include "ui/SelectionSteps.h"

CONVOY_REGISTER(CarSelectScript) {
    c.field("cars", &CarSelectScript::cars);
    c.field("test", &CarSelectScript::test);
    c.op("Next", &CarSelectScript::Next);
    c.op("Previous", &CarSelectScript::Previous);
}

// Five models give 4; the cast comes before the subtraction, so an empty list gives -1 and not a
// wrapped unsigned value.
void CarSelectScript::onStart() { lastIndex = static_cast<int>(cars.size()) - 1; }

void CarSelectScript::onFrame() { ui::turnModels(cars); }

void CarSelectScript::Next() { ui::carouselForward(cars, index, lastIndex, CarSelectionLevels::CarSelect); }
void CarSelectScript::Previous() { ui::carouselBack(cars, index, CarSelectionLevels::CarSelect); }
