// Levels: the level-selection screen of a game whose ten levels share scene 1. On start it
// reads "LevelsCleared" (the number of the highest open level) into `var`, logs
// "PlayerValue " with it and hides the lock images of levels 2 ... var. A level button starts
// the busy indicator (the Load routine), requests scene 1, records the level in `levelno` and
// clicks the audio source on the screen's object.
#pragma once

#include <vector>

#include "platform/core/Component.h"

class Levels : public eng::Component {
    CONVOY_COMPONENT(Levels)
public:
    using ObjectRef = eng::Ref<eng::GameObject>;

    // Level chosen on this screen.
    static int levelno;
    // "LevelsCleared" as read at the screen's start.
    static int var;

    ObjectRef LoadingPanel;
    // Entry i covers the button of level i + 2.
    std::vector<ObjectRef> lockImages;

    void Level1();
    void Level2();
    void Level3();
    void Level4();
    void Level5();
    void Level6();
    void Level7();
    void Level8();
    void Level9();
    void Level10();

private:
    void onStart() override;
    void chooseLevel(int n);
    // Busy indicator on; 1 s later, scene 1.
    eng::Routine Load();
};
