/*
 * Gives scene data a Load operation that passes sceneName to the world's loadScene. The name is
 * read at the call, so a change made before then counts.
 */
#include "state/SceneLink.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(SceneLink) {
    c.summary("Loads a scene of the build by its name when its Load operation runs: a button's, a TriggerAction's "
              "or a DelayedAction's way to another scene (a paint shop and back, a level starting over).");
    c.field("sceneName", &SceneLink::sceneName)
        .meaning("The scene to load, as the build file names it.");
    c.op("Load", &SceneLink::Load);
}

void SceneLink::Load() { world().loadScene(sceneName); }
