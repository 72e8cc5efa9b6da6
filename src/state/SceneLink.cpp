/*
 * Registers a scene name and a Load operation that hands it to the world.
 */
#include "state/SceneLink.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(SceneLink) {
    c.field("sceneName", &SceneLink::sceneName);
    c.op("Load", &SceneLink::Load);
}

void SceneLink::Load() { world().loadScene(sceneName); }
