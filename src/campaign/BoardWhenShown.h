// BoardWhenShown: on a soldier who shows up at the pick-up point. When his object is shown he
// starts walking to the truck's door and climbs on (his Passengerscript is enabled), so the
// squad boards where the player can watch it, whether or not a camera-switch trigger woke the
// walkers before.
#pragma once

#include "platform/core/Component.h"

class BoardWhenShown : public eng::Component {
    CONVOY_COMPONENT(BoardWhenShown)
private:
    void onEnabled() override;
};
