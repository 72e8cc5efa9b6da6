#include "state/SceneStart.h"

#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "state/GameState.h"
#include "state/SharedSteps.h"
#include "ui/LiveMenu.h"

CONVOY_REGISTER(SceneStart) {
    c.summary("A scene's start step for builds whose own classes do not restore time: at start it sets the time "
              "scale to 1 (a window's Next or Menu may have left it at 0) and takes the music setting from the "
              "store, starting with the listener volume it gives (0 with music off), so that a pause window's resume "
              "gives the sound back as the player set it.");
}

void SceneStart::onStart() {
    world().setTimeScale(1);
    // A LiveMenu sets the flag itself on its every GUI pass.
    if (world().findComponent<LiveMenu>(true)) return;
    LiveMenu::musicBool = world().prefs().getInt(state::keys::val, 0) != 1;
    // The scene starts with the listener volume the setting gives (0 with music off).
    state::applyMusicSetting(world());
}
