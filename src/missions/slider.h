// slider: the life bar of an obstacle-course level and the handlers of its windows.
// Colliding with a hazard ("sad") costs 25 life and opens the fail window at 0; a pick-up
// trigger ("happy") is taken away, gives back 25 life and adds 25 points; colliding with the
// goal ("hmmm") opens the complete window, advances "count" and stops time, unless the level
// has failed (life at 0, or Stop()) since it started.
#pragma once

#include "platform/core/Component.h"

namespace eng {
class Slider;
class Text;
}  // namespace eng

class slider : public eng::Component {
    CONVOY_COMPONENT(slider)
public:
    eng::Ref<eng::Slider> life;  // the life bar, 0 ... 150; its starting value comes from the scene
    float number = 0;            // points collected
    eng::Ref<eng::Text> numText; // shows number
    eng::Ref<eng::GameObject> hhh;       // the pause window
    eng::Ref<eng::GameObject> fail1;     // the level-failed window
    eng::Ref<eng::GameObject> complete;  // the level-complete window

    // Window buttons.
    void pause();
    void resume();
    void restart();
    void menu();
    void next();
    void Stop();

private:
    void onStart() override;
    void onCollisionEnter(const eng::CollisionInfo& info) override;
    void onTriggerEnter(const eng::ContactInfo& info) override;
    void showNumber();

    bool failed_ = false;  // the fail window has been opened in this level
};
