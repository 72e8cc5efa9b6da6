// Main_menu: the panel menu of the missions game. On start it sets normal time and covers the
// screen with the loading panel for 3 s; Play opens the level panel over the main panel; the
// back key opens the quit confirmation (Yes quits, No closes it); the sound button mutes and
// unmutes for as long as the app runs, showing its state in the button's picture; More and
// Rate open store pages. Every handler gives click feedback first.
#pragma once

#include <array>
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class Main_menu : public eng::Component {
    CONVOY_COMPONENT(Main_menu)
public:
    using ObjectRef = eng::Ref<eng::GameObject>;

    ObjectRef loading_panel;
    ObjectRef quit;  // quit confirmation
    ObjectRef Level_selection;
    const eng::AudioClip* btn_click = nullptr;
    // [0] shown while sound is on, [1] while it is off.
    std::array<const eng::Texture*, 2> sound_img{};
    ObjectRef sound_btn;  // its image gets the picture
    std::string moreGamesUrl;
    std::string rateUsUrl;

    void play();
    void more();
    void Rate_us();
    // Single-button toggle: unmutes when this menu muted the sound, else mutes.
    void Sound();
    void yes();
    void no();

private:
    void onStart() override;
    void onFrame() override;
    eng::Routine loading();

    bool volume = false;  // true while this menu has muted the sound
};
