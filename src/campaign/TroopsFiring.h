// TroopsFiring: a soldier that keeps firing and reloading. Every 2 s its model switches
// clip: "Fire_standing" 2 s after start, "Reload_squat" 2 s later, and so on; animSwitch
// says which of the two steps (Waiting: fire, Waiting2: reload) runs next.
#pragma once

#include "platform/core/Component.h"

class TroopsFiring : public eng::Component {
    CONVOY_COMPONENT(TroopsFiring)
public:
    static constexpr double kStep = 2;  // seconds per clip

    eng::Ref<eng::GameObject> model;  // the object whose animation is played
    bool animSwitch = false;          // true: "Fire_standing" comes next

private:
    void onStart() override;
    eng::Routine Waiting();
    eng::Routine Waiting2();
    void next();
    void play(const char* clip);
};
