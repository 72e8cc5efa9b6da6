// TimeHold: keeps a level still while a question is up. While its window is live (a quit
// question that a menu's back key opens inside a level, where time would otherwise run on
// behind it) the time scale is held at 0; when the window closes, the time scale it found when
// the window opened comes back (1 in a running level, 0 over a pause window).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class TimeHold : public eng::Component {
    CONVOY_COMPONENT(TimeHold)
public:
    eng::Ref<eng::GameObject> window;

    bool holding() const { return holding_; }

private:
    void onFrame() override;
    void onAfterFrame() override;
    void check();
    bool holding_ = false;
    float found_ = 1;
};
