// Levelselection: a level-selection screen whose levels share scene 1. For now it holds the chosen level.
#pragma once

#include "platform/core/Component.h"

class Levelselection : public eng::Component {
    CONVOY_COMPONENT(Levelselection)
public:
    // Level chosen on this screen.
    static int levelno;
};
