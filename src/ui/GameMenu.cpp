/*
 * Switches panels by plain setActive calls and keeps no record of which one is up, so the methods
 * that move between panels name both the one they close and the one they open. onStart launches
 * LoadingScr, which swaps the loading panel for the main one after its wait, while onFrame watches
 * the back key. The sound buttons and Back share the listener's pause flag.
 */
#include "ui/GameMenu.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "state/WindowSteps.h"

CONVOY_REGISTER(GameMenu) {
    c.summary("The panel menu of the cargo game: at start the loading panel covers the screen for 5 seconds, then "
              "the main panel shows. Play opens the level panel; Back returns to the main panel; the two sound "
              "buttons pause and unpause all sound; the back key opens the quit confirmation.");
    c.field("Loading", &GameMenu::Loading)
        .meaning("The loading panel, active when the scene opens.");
    c.field("MainMenu", &GameMenu::MainMenu)
        .meaning("The main panel.");
    c.field("LevelSelection", &GameMenu::LevelSelection)
        .meaning("The level panel.");
    c.field("SoundOn", &GameMenu::SoundOn)
        .meaning("The button shown while sound is on.");
    c.field("SoundOff", &GameMenu::SoundOff)
        .meaning("The button shown while sound is off.");
    c.field("Quitpanel", &GameMenu::Quitpanel)
        .meaning("The quit confirmation.");
    c.field("moreGamesUrl", &GameMenu::moreGamesUrl)
        .meaning("The page that More opens.");
    c.op("Play", &GameMenu::Play);
    c.op("Back", &GameMenu::Back);
    c.op("More", &GameMenu::More);
    c.op("Yes", &GameMenu::Yes);
    c.op("No", &GameMenu::No);
    c.op("Soundon", &GameMenu::Soundon);
    c.op("Soundoff", &GameMenu::Soundoff);
    c.routine("LoadingScr", &GameMenu::LoadingScr);
}

void GameMenu::onStart() { startRoutine(LoadingScr()); }

eng::Routine GameMenu::LoadingScr() {
    // The routine is suspended here while onFrame goes on, so the back key works during the
    // loading panel too.
    co_await eng::seconds(5);
    Loading->setActive(false);
    MainMenu->setActive(true);
}

void GameMenu::onFrame() {
    if (world().input().getKeyDown(eng::Key::Escape)) {
        Quitpanel->setActive(true);
        state::requestAd();
    }
}

void GameMenu::Play() {
    MainMenu->setActive(false);
    LevelSelection->setActive(true);
}

void GameMenu::Back() {
    world().audio().setListenerPaused(false);
    LevelSelection->setActive(false);
    MainMenu->setActive(true);
    state::requestAd();
}

void GameMenu::More() { state::openLink(world(), moreGamesUrl); }

void GameMenu::Yes() { world().quit(); }

// The panels beneath were left as they were when the confirmation came up, so nothing has to be
// restored.
void GameMenu::No() { Quitpanel->setActive(false); }

// Runs from the button shown while sound is on, so it silences the sound and puts SoundOff in its
// place; Soundoff is the reverse.
void GameMenu::Soundon() {
    world().audio().setListenerPaused(true);
    SoundOn->setActive(false);
    SoundOff->setActive(true);
}

void GameMenu::Soundoff() {
    world().audio().setListenerPaused(false);
    SoundOff->setActive(false);
    SoundOn->setActive(true);
}
