// LevelProgress: advances a build's progress key each time it is enabled. It sits on a level's
// complete window and wakes with it, for levels whose own classes store nothing when they are
// completed: the key goes up by one when the scene's index is above the stored value.
#pragma once

#include <string>

#include "platform/core/Component.h"

class LevelProgress : public eng::Component {
    CONVOY_COMPONENT(LevelProgress)
public:
    std::string key = "count";

private:
    void onEnabled() override;
};
