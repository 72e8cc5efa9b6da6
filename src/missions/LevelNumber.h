// LevelNumber: names the level that its scene holds. When the scene is built it records the
// level in level_Selection.level_no, so that a level reached by a window's Next (which loads
// the following scene without passing the selection screen) reads its own number, not the
// number of the level before it.
#pragma once

#include "platform/core/Component.h"

class LevelNumber : public eng::Component {
    CONVOY_COMPONENT(LevelNumber)
public:
    int level = 0;

private:
    void onCreated() override;
};
