/*
 * Registers a component without fields, so that scenes can carry it.
 */
#include "audio/levelselection_adds.h"

#include "platform/core/Registry.h"

CONVOY_REGISTER(levelselection_adds) {
    c.summary("A marker on the level-selection screen; it does nothing.");
}
