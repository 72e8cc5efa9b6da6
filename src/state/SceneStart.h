// SceneStart: a scene's start step for builds whose own classes do not restore time. On start
// it sets the time scale to 1 (a window's Next or Menu may have left it at 0) and, unless the
// scene carries a LiveMenu, sets LiveMenu.musicBool from the stored "val" (1 = music off), so
// that a pause window's resume gives the sound back as the player set it.
#pragma once

#include "platform/core/Component.h"

class SceneStart : public eng::Component {
    CONVOY_COMPONENT(SceneStart)

private:
    void onStart() override;
};
