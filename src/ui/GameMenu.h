// GameMenu: the panel menu of the cargo game. On start the loading panel covers the screen for
// 5 scaled seconds, then the main panel shows. Play opens the level panel; Back returns to the
// main panel, lets the sound play again and asks for an ad. The two sound buttons pause and
// unpause every sound through the listener's pause flag for as long as the app runs. The back
// key opens the quit confirmation (and asks for an ad); Yes quits, No closes it. No clicks.
#pragma once

#include <string>

#include "platform/core/Component.h"

class GameMenu : public eng::Component {
    CONVOY_COMPONENT(GameMenu)
public:
    using ObjectRef = eng::Ref<eng::GameObject>;

    ObjectRef Loading;  // active when the scene opens
    ObjectRef MainMenu;
    ObjectRef LevelSelection;
    ObjectRef SoundOn;   // shown while sound is on
    ObjectRef SoundOff;  // shown while sound is off
    ObjectRef Quitpanel;
    std::string moreGamesUrl;

    void Play();
    void Back();
    void More();
    void Yes();
    void No();
    void Soundon();
    void Soundoff();

private:
    void onStart() override;
    void onFrame() override;
    eng::Routine LoadingScr();
};
