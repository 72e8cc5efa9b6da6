// Timer: a 150-second countdown shown as minutes:seconds, the seconds as the remainder of the
// time left rounded to two digits (149.7 s left shows "2:30", 119.6 s shows "1:60"). It sets
// normal time on start. In every frame with the time up it logs "Time Out", stops time and
// opens the time-out window.
#pragma once

#include "platform/core/Component.h"

namespace eng {
class Text;
}

class Timer : public eng::Component {
    CONVOY_COMPONENT(Timer)
public:
    static constexpr float kSeconds = 150;

    eng::Ref<eng::Text> Timertext;
    float StartTime = 0;                // seconds left; set to 150 on start, whatever the scene gives
    eng::Ref<eng::GameObject> Laitime;  // the time-out window

    // The text shown for `secondsLeft`.
    static std::string format(float secondsLeft);

private:
    void onStart() override;
    void onFrame() override;
};
