#include "ui/Levels.h"

#include "platform/core/Registry.h"

int Levels::levelno = {};

CONVOY_REGISTER(Levels) { c.classValue("levelno", &Levels::levelno); }
