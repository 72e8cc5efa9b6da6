// LevelTimer: a 120-second countdown shown as minutes:seconds ("1:5" for 65.5 s left). It
// shows the ad banner when enabled and sets normal time on start. When the time is up it
// asks for an ad, opens the level-failed window, stops time, mutes the game and asks for an
// ad again, once; the clock itself keeps counting (with time stopped, it stands still).
#pragma once

#include "platform/core/Component.h"

namespace eng {
class Text;
}

class LevelTimer : public eng::Component {
    CONVOY_COMPONENT(LevelTimer)
public:
    static constexpr float kSeconds = 120;

    eng::Ref<eng::Text> timeText;
    eng::Ref<eng::GameObject> levelFail;  // the level-failed window

    float timeLeft() const { return startTime; }

private:
    void onEnabled() override;
    void onStart() override;
    void onFrame() override;

    float startTime = 0;      // seconds left
    float countDown = 4;      // kept for the scene's inspector; no step reads it
    bool startLevel = false;  // kept for the scene's inspector; no step reads it
    bool timedOut = false;    // the time-out steps have run
};
