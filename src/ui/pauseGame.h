// pauseGame: the pause window of a level. Pausing stops time and mutes the game; resuming
// restarts time and gives the sound back by the music setting; restart reloads the level and
// menu goes to the main menu, both with normal time. Every handler gives click feedback first.
#pragma once

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class pauseGame : public eng::Component {
    CONVOY_COMPONENT(pauseGame)
public:
    eng::Ref<eng::GameObject> pauseWindow;
    const eng::AudioClip* ButtonClick = nullptr;

    void pause();
    void resume();
    void restart();
    void goToMenu();

private:
    void onStart() override;
};
