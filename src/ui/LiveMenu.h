// LiveMenu: the campaign's main menu. For now it holds the music setting seen by every scene.
#pragma once

#include "platform/core/Component.h"

class LiveMenu : public eng::Component {
    CONVOY_COMPONENT(LiveMenu)
public:
    // Music and sound on; false from app start until the menu's first GUI pass.
    static bool musicBool;
};
