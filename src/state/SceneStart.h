// SceneStart: a scene's start step for builds whose own classes do not restore time. On start
// it sets the time scale to 1 (a window's Next or Menu may have left it at 0) and, unless the
// scene carries a LiveMenu, sets LiveMenu.musicBool from the stored "val" (1 = music off) and
// the listener volume to match (0 with music off, else 1), so that the scene starts as the
// player set it and a pause window's resume gives the sound back the same way.
#pragma once

#include "platform/core/Component.h"

class SceneStart : public eng::Component {
    CONVOY_COMPONENT(SceneStart)

private:
    void onStart() override;
};
