#include "ui/LiveMenu.h"

#include "platform/core/Registry.h"

bool LiveMenu::musicBool = {};

CONVOY_REGISTER(LiveMenu) { c.classValue("musicBool", &LiveMenu::musicBool); }
