/*
 * Copies its registered level into the shared level_Selection::level_no on creation.
 */
#include "missions/LevelNumber.h"

#include "platform/core/Registry.h"
#include "ui/level_Selection.h"

CONVOY_REGISTER(LevelNumber) { c.field("level", &LevelNumber::level); }

void LevelNumber::onCreated() { level_Selection::level_no = level; }
