#include "ui/levels.h"

#include "platform/core/Registry.h"

int levels::CarSelect = {};

CONVOY_REGISTER(levels) { c.classValue("CarSelect", &levels::CarSelect); }
