// levels: a level-selection screen with vehicle choice. For now it holds the chosen vehicle.
#pragma once

#include "platform/core/Component.h"

class levels : public eng::Component {
    CONVOY_COMPONENT(levels)
public:
    // Chosen vehicle, 1 ... 5.
    static int CarSelect;
};
