// Timer1: a level's time allowance counted down in whole seconds ("080", "079" ... "000",
// then "-001" and on). The allowance comes from the level chosen on the selection screen
// (level_Selection.level_no); an unknown level gets 0. Nothing ends the level at zero: the
// count runs on into negative numbers, and from zero on its text turns red to show that the
// allowance is used up.
#pragma once

#include "platform/core/Component.h"

namespace eng {
class Text;
}

class Timer1 : public eng::Component {
    CONVOY_COMPONENT(Timer1)
public:
    eng::Ref<eng::GameObject> game_over;  // held for the scene; no step uses it
    eng::Ref<eng::Text> time;

    // Sets the time left from level_Selection.level_no.
    void TimeSetting();
    // The allowance of level n in seconds (0 for a level without one).
    static float allowance(int level);

    float timeLeft() const { return my_time; }

private:
    void onStart() override;
    void onFrame() override;

    float my_time = 0;  // seconds left
};
