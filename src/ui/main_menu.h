// main_menu: the panel menu of the garage game. On start the loading panel covers the screen
// for 5 s of scaled time (the banner and an ad are asked for at once, another ad when it
// gives way to the main panel). Play loads the vehicle-selection scene by name; back closes
// the level panel; the back key opens the quit confirmation (Yes quits, No closes it) with an
// ad request before and after; the two sound buttons mute and unmute for as long as the app
// runs, each showing the other; More opens the more-games page. Handlers click on the audio
// source of the menu's own object.
#pragma once

#include <string>

#include "platform/core/Component.h"

class main_menu : public eng::Component {
    CONVOY_COMPONENT(main_menu)
public:
    using ObjectRef = eng::Ref<eng::GameObject>;

    ObjectRef level_selection;  // level-selection panel
    ObjectRef quit_panal;       // quit confirmation
    ObjectRef loading_panal;
    ObjectRef main_menu_panal;  // main panel
    ObjectRef soundon;          // shown while sound is on
    ObjectRef soundoff;         // shown while sound is off
    ObjectRef CarSelection;     // vehicle-selection panel; carries no behaviour
    std::string moreGamesUrl;

    void play();
    void back();
    void more();
    void yes();
    void no();
    void soundn();
    void soundf();

private:
    void onStart() override;
    void onFrame() override;
    eng::Routine loadingscreen();
};
