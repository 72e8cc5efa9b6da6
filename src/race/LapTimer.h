// LapTimer: the seconds since the scene started (scaled time, so a pause holds it), drawn in
// the GUI pass as "Time : " and the number at (100, 110), 300 x 50, in `guiSkin`. It never
// stops or resets while the scene lives.
#pragma once

#include <string>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class LapTimer : public eng::Component {
    CONVOY_COMPONENT(LapTimer)
public:
    const eng::GuiSkin* guiSkin = nullptr;
    float timer = 0;
    float minute = 0;  // kept for the scene's inspector; no step reads it

    // "Time : " and the seconds in the shortest general form of up to seven significant digits.
    static std::string label(float seconds);

private:
    void onFrame() override;
    void onGui() override;
};
