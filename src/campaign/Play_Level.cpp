#include "campaign/Play_Level.h"

#include "platform/core/Registry.h"

int Play_Level::levelNo = {};

CONVOY_REGISTER(Play_Level) { c.classValue("levelNo", &Play_Level::levelNo); }
