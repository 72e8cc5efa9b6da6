#include "campaign/SpeakerSwitch.h"

#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "state/SharedSteps.h"
#include "state/GameState.h"
#include "ui/LiveMenu.h"

CONVOY_REGISTER(SpeakerSwitch) {
    c.summary("On the speaker button of a campaign screen: it keeps the \"sound off\" picture (which mutes everything "
              "while shown) true to the music setting, so the screen opens with it after the music was turned off "
              "on the main menu, and pressing it then turns the music on again.");
    c.field("offState", &SpeakerSwitch::offState)
        .meaning("The \"sound off\" picture over the button.");
}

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
