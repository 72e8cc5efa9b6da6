#include "state/SceneStart.h"

#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "state/GameState.h"
#include "ui/LiveMenu.h"

CONVOY_REGISTER(SceneStart) {}

void SceneStart::onStart() {
    world().setTimeScale(1);
    // A LiveMenu sets the flag itself on its every GUI pass.
    if (!world().findComponent<LiveMenu>(true)) LiveMenu::musicBool = world().prefs().getInt(state::keys::val, 0) != 1;
}
