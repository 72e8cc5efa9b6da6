// CanvesScripts: the pause, restart, menu and next buttons of a level, and its pick button's
// click. It sets normal time when its scene starts. Pausing stops time without muting; Next
// loads the following scene of the list (the menu after the last one).
#pragma once

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class CanvesScripts : public eng::Component {
    CONVOY_COMPONENT(CanvesScripts)
public:
    eng::Ref<eng::GameObject> pause_panel;
    const eng::AudioClip* pick_click = nullptr;

    void pick();
    void pause();
    void resume();
    // Main menu; the time scale stays as it is (the menu's start restores it).
    void menu();
    void Restart();
    void next();

private:
    void onStart() override;
};
