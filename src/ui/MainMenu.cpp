/*
 * Works by switching panel objects on and off: a timed routine makes the first change and the
 * button handlers make the others. The class keeps no flags, so the active objects themselves are
 * the menu's state. The handlers use the panel references without a check, so the scene has to
 * supply them.
 */
#include "ui/MainMenu.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "state/GameState.h"
#include "state/WindowSteps.h"

namespace {
constexpr double kLoadingSeconds = 5;
}

CONVOY_REGISTER(MainMenu) {
    c.summary("The panel menu of the rally game: at start the loading panel covers the screen for 5 seconds, then "
              "gives way to the main panel; Play opens the level panel and back returns; the back key opens the "
              "quit confirmation; the two sound buttons mute and unmute.");
    c.field("levelSelectionPanel", &MainMenu::levelSelectionPanel)
        .meaning("The level panel.");
    c.field("MainPanel", &MainMenu::MainPanel)
        .meaning("The main panel.");
    c.field("Loading", &MainMenu::Loading)
        .meaning("The loading panel, active when the scene opens.");
    c.field("Exit", &MainMenu::Exit)
        .meaning("The quit confirmation.");
    c.field("Soundf", &MainMenu::Soundf)
        .meaning("The button shown while sound is off.");
    c.field("Soundn", &MainMenu::Soundn)
        .meaning("The button shown while sound is on.");
    c.field("moreGamesUrl", &MainMenu::moreGamesUrl)
        .meaning("The page More opens.");
    c.op("Play", &MainMenu::Play);
    c.op("back", &MainMenu::back);
    c.op("menu", &MainMenu::menu);
    c.op("More", &MainMenu::More);
    c.op("Yes", &MainMenu::Yes);
    c.op("No", &MainMenu::No);
    c.op("SoundOn", &MainMenu::SoundOn);
    c.op("SoundOff", &MainMenu::SoundOff);
    c.routine("LoadingScr", &MainMenu::LoadingScr);
}

void MainMenu::onStart() { startRoutine(LoadingScr()); }

// Expects the loading panel to be active already and only takes it away. The wait runs in scaled
// time, so it would not end at a time scale of 0.
eng::Routine MainMenu::LoadingScr() {
    co_await eng::seconds(kLoadingSeconds);
    Loading->setActive(false);
    MainPanel->setActive(true);
}

void MainMenu::onFrame() {
    // getKey is true for as long as the key is held, so the call repeats on each of those frames.
    if (world().input().getKey(eng::Key::Escape)) Exit->setActive(true);
}

void MainMenu::Play() {
    // Both panels change within one call, so the level panel takes the main panel's place in a
    // single step; back does the reverse.
    levelSelectionPanel->setActive(true);
    MainPanel->setActive(false);
    state::click(*this);
}

void MainMenu::back() {
    MainPanel->setActive(true);
    levelSelectionPanel->setActive(false);
    state::click(*this);
}

void MainMenu::menu() {
    // Normal time is restored before the menu scene is requested, since LoadingScr there needs
    // running time to get past the loading panel.
    world().setTimeScale(1);
    world().loadScene(state::scenes::MainMenu);
    state::click(*this);
}

void MainMenu::More() { state::openLink(world(), moreGamesUrl); }

void MainMenu::Yes() {
    world().quit();
    state::click(*this);
}

void MainMenu::No() {
    Exit->setActive(false);
    state::click(*this);
}

// The two handlers mirror each other, and each shows the button that calls the other. The volume
// is the listener's, so it affects all sound, not just the menu's. The click is requested after
// the change: at volume 0 here, at 1 in SoundOff.
void MainMenu::SoundOn() {
    world().audio().setListenerVolume(0);
    Soundf->setActive(true);
    Soundn->setActive(false);
    state::click(*this);
}

void MainMenu::SoundOff() {
    world().audio().setListenerVolume(1);
    Soundn->setActive(true);
    Soundf->setActive(false);
    state::click(*this);
}
