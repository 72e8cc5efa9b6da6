#include "campaign/SpeakerSwitch.h"

#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "state/SharedSteps.h"
#include "state/GameState.h"
#include "ui/LiveMenu.h"

CONVOY_REGISTER(SpeakerSwitch) { c.field("offState", &SpeakerSwitch::offState); }

void SpeakerSwitch::onStart() {
    if (!LiveMenu::musicBool && offState) offState->setActive(true);
}

void SpeakerSwitch::onFrame() {
    // The "off" picture was pressed away while the music setting is off: the player asked for
    // sound, so the setting follows the picture.
    if (LiveMenu::musicBool || !offState || offState->activeSelf()) return;
    LiveMenu::musicBool = true;
    world().prefs().setInt(state::keys::val, 0);
    state::applyMusicSetting(world());
}
