// completeandfail: the finish and fail detector on the player's vehicle in the levels of the
// Levels screen. The first collision with "Finished" logs the clear, stores the next level's
// number under "LevelsCleared" when the level played is the highest open one (and saves the
// store at once, logging "prefs"), and opens the complete window one scaled second later, with
// time stopped. A collision with "levelfail" opens the fail window and stops time at once.
//
// Levels.levelno keeps naming the level played: the complete window's Next raises it to the
// following level and its Restart replays the same one, after a first clear as after a replay.
#pragma once

#include "platform/core/Component.h"

class completeandfail : public eng::Component {
    CONVOY_COMPONENT(completeandfail)
public:
    using ObjectRef = eng::Ref<eng::GameObject>;

    ObjectRef lcomplete;  // level-complete window
    ObjectRef levelfail;  // level-failed window

private:
    void onCollisionEnter(const eng::CollisionInfo& info) override;
    void finishLevel();
    // 1 s, then the complete window and time scale 0.
    eng::Routine levelcomplete();

    bool finish = false;  // true once the finish has been handled
};
