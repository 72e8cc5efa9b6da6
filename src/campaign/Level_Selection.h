// Level_Selection: the campaign's level-selection screen (scene 1).
//
// At start it applies the music setting, hides the loading panel and, from the stored
// "unLock" U, hides the locks of levels 2 ... U and shows those above; a U outside 2 ... 15
// (0 on a first run, 1, 16, negative) leaves every lock as the scene sets it. A level button
// records the level in its one-shot request flag (the others cleared) and loads the campaign
// scene. The handlers do not look at the locks: an active lock picture covers its button and
// takes the press.
#pragma once

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class Level_Selection : public eng::Component {
    CONVOY_COMPONENT(Level_Selection)
public:
    using ObjectRef = eng::Ref<eng::GameObject>;

    // Request to start campaign level N when the campaign scene comes up; one at a time.
    static bool isLevel_1, isLevel_2, isLevel_3, isLevel_4, isLevel_5, isLevel_6, isLevel_7, isLevel_8, isLevel_9,
        isLevel_10, isLevel_11, isLevel_12, isLevel_13, isLevel_14, isLevel_15;

    const eng::AudioClip* ClickSound = nullptr;
    // The loading panel shown while the campaign scene loads.
    ObjectRef Loading;
    // Locks over the buttons of levels 2 ... 15; active means locked.
    ObjectRef Unlock_2, Unlock_3, Unlock_4, Unlock_5, Unlock_6, Unlock_7, Unlock_8, Unlock_9, Unlock_10, Unlock_11,
        Unlock_12, Unlock_13, Unlock_14, Unlock_15;

    // The flag of level n (1 ... 15), or nullptr out of range.
    static bool* levelFlag(int n);
    // Sets level n's flag and clears the other fourteen.
    static void requestLevel(int n);
    // The lock object of level n (2 ... 15), or nullptr out of range.
    ObjectRef* lockOf(int n);

    // Level buttons: click, loading panel, campaign scene requested, level N's flag set.
    void Click_Level1() { clickLevel(1); }
    void Click_Level2() { clickLevel(2); }
    void Click_Level3() { clickLevel(3); }
    void Click_Level4() { clickLevel(4); }
    void Click_Level5() { clickLevel(5); }
    void Click_Level6() { clickLevel(6); }
    void Click_Level7() { clickLevel(7); }
    void Click_Level8() { clickLevel(8); }
    void Click_Level9() { clickLevel(9); }
    void Click_Level10() { clickLevel(10); }
    void Click_Level11() { clickLevel(11); }
    void Click_Level12() { clickLevel(12); }
    void Click_Level13() { clickLevel(13); }
    void Click_Level14() { clickLevel(14); }
    void Click_Level15() { clickLevel(15); }
    void clickLevel(int n);
    // Back button: click, then the main menu.
    void Go_Back();

private:
    void onStart() override;
};
