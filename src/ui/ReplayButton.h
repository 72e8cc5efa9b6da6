// ReplayButton: on a level's complete window, whose "Watch replay" button calls WatchReplay:
// it asks the program to show the level's kept best run (state::requestWatchReplay). The
// desktop opens the replay in a window of its own over the game (convoy --replay); a program
// that shows none (convoy-sim) logs the request. The level is the one LevelClock keeps its
// best time under, or the race's track (RaceLaps: the scene position).
#pragma once

#include "platform/core/Component.h"

class ReplayButton : public eng::Component {
    CONVOY_COMPONENT(ReplayButton)
public:
    void WatchReplay();
};
