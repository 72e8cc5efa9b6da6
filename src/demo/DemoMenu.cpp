/*
 * Loads the stored music setting into the shared LiveMenu::musicBool on start and writes it back
 * on each press of the music button, so flag, store and sound change together.
 */
#include "demo/DemoMenu.h"

#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "state/GameState.h"
#include "state/SharedSteps.h"
#include "ui/LiveMenu.h"

CONVOY_REGISTER(DemoMenu) {
    c.summary("The headless demo's main menu: it keeps the music setting as the game's menus do, and its Play "
              "button goes to level selection.");
    c.field("clickSound", &DemoMenu::clickSound)
        .meaning("The sound of its buttons.");
    c.op("Play", &DemoMenu::Play);
    c.op("Music", &DemoMenu::Music);
    c.op("Quit", &DemoMenu::Quit);
}

void DemoMenu::onStart() {
    // Only a stored 1 means off; any other value counts as on.
    LiveMenu::musicBool = world().prefs().getInt(state::keys::val) != 1;
    state::applyMusicSetting(world());
    eng::Log::info("demo: main menu");
}

void DemoMenu::Play() {
    state::clickFeedback(*this, clickSound);
    world().loadScene(state::scenes::AfterMenu);
}

void DemoMenu::Music() {
    state::clickFeedback(*this, clickSound);
    LiveMenu::musicBool = !LiveMenu::musicBool;
    // Stored inverted, as onStart reads it: switching off writes 1, switching on writes 0.
    world().prefs().setInt(state::keys::val, LiveMenu::musicBool ? 0 : 1);
    state::applyMusicSetting(world());
}

void DemoMenu::Quit() {
    state::clickFeedback(*this, clickSound);
    world().quit();
}
