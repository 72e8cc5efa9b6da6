// level_Selection: the level-selection screen of the missions game, on a panel of its menu
// scene; level n is scene n. On start it hides the first "count" lock images (entry i covers
// level i + 2). A level button records the level in level_no (which the level's timer reads
// for its time allowance), shows the loading panel for 2 s and loads the level's scene. Back
// and the back key return to the main menu. No handler checks the lock: an active lock image
// covers its button and takes the press.
#pragma once

#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class level_Selection : public eng::Component {
    CONVOY_COMPONENT(level_Selection)
public:
    using ObjectRef = eng::Ref<eng::GameObject>;

    // Level chosen on this screen (1 ... 10; 0 until one is chosen in this run).
    static int level_no;
    const eng::AudioClip* btn_click = nullptr;
    std::vector<ObjectRef> lockImages;
    ObjectRef loading_panel;

    void level_1() { chooseLevel(1); }
    void level_2() { chooseLevel(2); }
    void level_3() { chooseLevel(3); }
    void level_4() { chooseLevel(4); }
    void level_5() { chooseLevel(5); }
    void level_6() { chooseLevel(6); }
    void level_7() { chooseLevel(7); }
    void level_8() { chooseLevel(8); }
    void level_9() { chooseLevel(9); }
    void level_10() { chooseLevel(10); }
    // Level n: level_no = n, the loading routine, the load of scene n and click feedback
    // (levels 1 and 2 request the load before the click, the others after it).
    void chooseLevel(int n);
    void Back();

private:
    void onStart() override;
    void onFrame() override;
    eng::Routine loading();
};
