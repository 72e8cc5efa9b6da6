// Gameplaymenu: the pause, complete and fail windows' buttons of a level scene that holds the
// ten levels of the Levels screen. Pausing stops time; resuming restarts it and lets the sound
// play again; restart reloads the level and menu goes to the main menu, both with normal time;
// Next raises Levels.levelno, logs "Next = " with it and loads scene 1, whose level script then
// shows that level.
#pragma once

#include "platform/core/Component.h"

class Gameplaymenu : public eng::Component {
    CONVOY_COMPONENT(Gameplaymenu)
public:
    eng::Ref<eng::GameObject> pause;  // the pause window

    void paused();
    void resume();
    void restart();
    void menu();
    void Next();
};
