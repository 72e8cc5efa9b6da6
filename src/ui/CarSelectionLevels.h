// CarSelectionLevels: the vehicle showroom's level screen. For now it holds the showroom's vehicle index.
#pragma once

#include "platform/core/Component.h"

class CarSelectionLevels : public eng::Component {
    CONVOY_COMPONENT(CarSelectionLevels)
public:
    // Vehicle index of the showroom.
    static int CarSelect;
};
