// level_Selection: a level-selection screen that selects each level's time allowance. For now it holds the chosen level.
#pragma once

#include "platform/core/Component.h"

class level_Selection : public eng::Component {
    CONVOY_COMPONENT(level_Selection)
public:
    // Level chosen on this screen.
    static int level_no;
};
