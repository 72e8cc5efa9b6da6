#include "ui/CarSelectionLevels.h"

#include "platform/core/Registry.h"

int CarSelectionLevels::CarSelect = {};

CONVOY_REGISTER(CarSelectionLevels) { c.classValue("CarSelect", &CarSelectionLevels::CarSelect); }
