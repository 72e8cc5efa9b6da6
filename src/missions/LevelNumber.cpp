/*
 * Overwrites the shared level_Selection::level_no with this scene's own number on creation,
 * whatever an earlier screen or scene left there.
 */
#include "missions/LevelNumber.h"

#include "platform/core/Registry.h"
#include "ui/level_Selection.h"

CONVOY_REGISTER(LevelNumber) {
    c.summary("Names the level its scene holds: when the scene is built it records the level as the chosen one, so "
              "that a level reached by a window's Next reads its own number.");
    c.field("level", &LevelNumber::level)
        .meaning("The level's number.");
}

void LevelNumber::onCreated() { level_Selection::level_no = level; }
