// SpeakerSwitch: on the speaker button of a campaign screen, whose `offState` (the "sound
// off" picture, which mutes everything while shown) stands over it. It keeps the picture true
// to what the player hears: with the music turned off on the main menu the screen opens with
// the "off" picture, and pressing it then turns the music setting on again (stored as the
// main menu stores it), so the "on" picture never shows over a silent game.
#pragma once

#include "platform/core/Component.h"

class SpeakerSwitch : public eng::Component {
    CONVOY_COMPONENT(SpeakerSwitch)
public:
    eng::Ref<eng::GameObject> offState;

private:
    void onStart() override;
    void onFrame() override;
};
