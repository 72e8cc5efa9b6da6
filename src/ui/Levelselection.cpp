#include "ui/Levelselection.h"

#include "platform/core/Registry.h"

int Levelselection::levelno = {};

CONVOY_REGISTER(Levelselection) { c.classValue("levelno", &Levelselection::levelno); }
