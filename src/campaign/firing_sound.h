// firing_sound: plays its clip once, as a one-shot at its object's position, on start.
#pragma once

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class firing_sound : public eng::Component {
    CONVOY_COMPONENT(firing_sound)
public:
    const eng::AudioClip* sound = nullptr;

private:
    void onStart() override;
};
