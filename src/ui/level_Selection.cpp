#include "ui/level_Selection.h"

#include "platform/core/Registry.h"

int level_Selection::level_no = {};

CONVOY_REGISTER(level_Selection) { c.classValue("level_no", &level_Selection::level_no); }
