// music_controler: a sound switch. While it is enabled (its object active) all audio is paused;
// disabling it (deactivating or destroying its object) unpauses all audio, even when another
// switch is still on: the listener pause is one global flag, not a count.
#pragma once

#include "platform/core/Component.h"

class music_controler : public eng::Component {
    CONVOY_COMPONENT(music_controler)
private:
    void onEnabled() override;
    void onDisabled() override;
};
