// DemoMenu: the headless demo's main menu. It keeps the music setting the way the real
// menu does (from "val"), and its Play button goes to level selection.
#pragma once

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class DemoMenu : public eng::Component {
    CONVOY_COMPONENT(DemoMenu)
public:
    const eng::AudioClip* clickSound = nullptr;

    // Play button: click feedback, then the level-selection screen.
    void Play();
    // Music button: turns music off when on and on when off, stored under "val".
    void Music();
    // Quit button: ends the app.
    void Quit();

private:
    void onStart() override;
};
