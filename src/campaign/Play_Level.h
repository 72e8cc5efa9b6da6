// Play_Level: the campaign scene's mission controller. For now it holds the campaign level being played, which outlives reloads of the campaign scene.
#pragma once

#include "platform/core/Component.h"

class Play_Level : public eng::Component {
    CONVOY_COMPONENT(Play_Level)
public:
    // The campaign level being played (1 ... 15).
    static int levelNo;
};
