// comp_fail: the finish and fail detector on the player's vehicle, with its windows' buttons.
// A collision with "Finish" mutes the game, opens the complete window, stops time, advances
// "count" and asks for an ad; one with "sad" does the same with the fail window and stores
// nothing. The pause, resume, restart, menu and next handlers click the audio source on the
// vehicle; Next leaves the time scale to the next scene.
#pragma once

#include "platform/core/Component.h"

class comp_fail : public eng::Component {
    CONVOY_COMPONENT(comp_fail)
public:
    using ObjectRef = eng::Ref<eng::GameObject>;

    ObjectRef fail;    // level-failed window
    ObjectRef comp;    // level-complete window
    ObjectRef paused;  // pause window

    void pause();
    void resume();
    void restart();
    void menu();
    void next();

private:
    void onCollisionEnter(const eng::CollisionInfo& info) override;
};
