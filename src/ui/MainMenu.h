// MainMenu: the panel menu of the rally game. On start the loading panel (active when the
// scene opens) covers the screen for 5 s of scaled time, then gives way to the main panel.
// Play opens the level panel in place of the main panel and back returns; holding the back
// key opens the quit confirmation (Yes quits, No closes it); the two sound buttons mute and
// unmute for as long as the app runs, each showing the other; More opens the more-games
// page. Handlers click on the audio source of the menu's own object.
#pragma once

#include <string>

#include "platform/core/Component.h"

class MainMenu : public eng::Component {
    CONVOY_COMPONENT(MainMenu)
public:
    using ObjectRef = eng::Ref<eng::GameObject>;

    ObjectRef levelSelectionPanel;
    ObjectRef MainPanel;
    ObjectRef Loading;  // active when the scene opens
    ObjectRef Exit;     // quit confirmation
    ObjectRef Soundf;   // shown while the sound is off
    ObjectRef Soundn;   // shown while the sound is on
    std::string moreGamesUrl;

    void Play();
    void back();
    void menu();
    void More();
    void Yes();
    void No();
    void SoundOn();   // the button shown while sound is on: mutes
    void SoundOff();  // the button shown while sound is off: unmutes

private:
    void onStart() override;
    void onFrame() override;
    eng::Routine LoadingScr();
};
