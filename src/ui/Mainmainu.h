// Mainmainu: the panel menu of the rescue game, whose handlers also serve inside its levels.
// On start it sets normal time; the loading panel covers the screen for 4 scaled seconds, then
// the main panel shows. In the menu: Play and Back switch between the main and level panels,
// the back key opens the quit confirmation (Quityes quits, QuitNO closes it), the single sound
// button mutes and unmutes, showing its state in the button's picture, and More opens the
// store page. In a level: Pause, Resume, Restart, Manu (to the menu) and Next (the following
// level of the Levelselection screen, up to level 10). Handlers click the audio source on the
// menu's object where they say so.
#pragma once

#include <array>
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class Mainmainu : public eng::Component {
    CONVOY_COMPONENT(Mainmainu)
public:
    using ObjectRef = eng::Ref<eng::GameObject>;

    ObjectRef Mainpanel;
    ObjectRef level_selection;
    ObjectRef loading;  // active when the scene opens
    ObjectRef Quite;    // quit confirmation
    ObjectRef pauser;   // pause window, in a level
    ObjectRef restart;  // restart button; nothing reads it
    ObjectRef resume;   // resume button; nothing reads it
    ObjectRef sound_button;  // its image gets the picture
    // [0] shown while sound is on, [1] while it is off.
    std::array<const eng::Texture*, 2> soundImages{};
    // True while this menu has muted the sound.
    bool volume = false;
    std::string moreGamesUrl;

    void play();
    void Back();
    void More();
    void Quityes();
    void QuitNO();
    // Single-button toggle: unmutes when this menu muted the sound, else mutes.
    void Sound();
    void Pause();
    void Resume();
    void Restart();
    void Manu();
    void Next();

private:
    void onStart() override;
    void onFrame() override;
    eng::Routine LoadingWait();
};
