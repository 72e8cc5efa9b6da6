// MusicDuck: marks a window (pause, result, settings, a question) under which the music is
// ducked: while any object carrying one is live, Music plays at its ducked share.
#pragma once

#include "platform/core/Component.h"

class MusicDuck : public eng::Component {
    CONVOY_COMPONENT(MusicDuck)
public:
    // How many windows that duck the music are up.
    static int shown;

private:
    void onEnabled() override;
    void onDisabled() override;
};
