// compl_fail: the finish and fail detector on the player's vehicle, with its windows' buttons.
// Entering a trigger tagged "fail" asks for an ad, opens the fail window and stops time; a
// collision with "Finish" opens the complete window, advances "count" and stops time (a
// "Finish" trigger and a "fail" collision do nothing). Leaving a window unmutes the audio
// source on the vehicle; Next leaves the time scale to the next scene.
#pragma once

#include "platform/core/Component.h"

class compl_fail : public eng::Component {
    CONVOY_COMPONENT(compl_fail)
public:
    using ObjectRef = eng::Ref<eng::GameObject>;

    ObjectRef fail;         // level-failed window
    ObjectRef complete;     // level-complete window
    ObjectRef pause_panal;  // pause window

    void pause();
    void resume();
    void restart();
    void menu();
    void next();

private:
    void onTriggerEnter(const eng::ContactInfo& info) override;
    void onCollisionEnter(const eng::CollisionInfo& info) override;
};
