// levelselection_adds: a marker placed on the level-selection screen; it has no behaviour.
#pragma once

#include "platform/core/Component.h"

class levelselection_adds : public eng::Component {
    CONVOY_COMPONENT(levelselection_adds)
};
