// Levelselection: the level-selection screen of a game whose ten levels share scene 1. On
// start it sets normal time and hides the first "count" lock images; a level button requests
// scene 1, records the level in `levelno` and clicks the audio source on the screen's object.
#pragma once

#include <vector>

#include "platform/core/Component.h"

class Levelselection : public eng::Component {
    CONVOY_COMPONENT(Levelselection)
public:
    using ObjectRef = eng::Ref<eng::GameObject>;

    // Level chosen on this screen.
    static int levelno;

    ObjectRef level_selection;  // the level panel
    // Entry i covers the button of level i + 2.
    std::vector<ObjectRef> lockImages;

    void level_1();
    void level_2();
    void level_3();
    void level_4();
    void level_5();
    void level_6();
    void level_7();
    void level_8();
    void level_9();
    void level_10();

private:
    void onStart() override;
    void chooseLevel(int n);
};
