// DemoLevelSelect: the headless demo's level-selection screen. Lock objects cover the
// levels above the stored "unLock"; choosing an open level records it and loads the
// campaign scene.
#pragma once

#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class DemoLevelSelect : public eng::Component {
    CONVOY_COMPONENT(DemoLevelSelect)
public:
    const eng::AudioClip* clickSound = nullptr;
    // Lock objects of levels 2, 3, ... in order.
    std::vector<eng::Ref<eng::GameObject>> locks;

    // Chooses level n (1 ... 15); a level under its lock is not chosen.
    void Click_Level(int n);
    // Back to the main menu.
    void Go_Back();

private:
    void onStart() override;
};
