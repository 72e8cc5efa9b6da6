/*
 * Runs a menu by switching panel objects on and off. The active panels and sound buttons
 * themselves hold the state; no flag in the class mirrors them. A routine started in onStart makes
 * the first switch, from loading to main panel, after which the registered operations make the
 * rest and onFrame adds the quit confirmation on Escape.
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
    c.field("levelSelectionPanel", &MainMenu::levelSelectionPanel);
    c.field("MainPanel", &MainMenu::MainPanel);
    c.field("Loading", &MainMenu::Loading);
    c.field("Exit", &MainMenu::Exit);
    c.field("Soundf", &MainMenu::Soundf);
    c.field("Soundn", &MainMenu::Soundn);
    c.field("moreGamesUrl", &MainMenu::moreGamesUrl);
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

eng::Routine MainMenu::LoadingScr() {
    co_await eng::seconds(kLoadingSeconds);
    Loading->setActive(false);
    MainPanel->setActive(true);
}

void MainMenu::onFrame() {
    // getKey holds for as long as the key is down, so the panel is activated again on each of
    // those frames.
    if (world().input().getKey(eng::Key::Escape)) Exit->setActive(true);
}

void MainMenu::Play() {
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
    // LoadingScr waits in scaled time and onStart does not set the scale, so a scale of 0 carried
    // into the menu would keep its loading panel up.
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

// The mute lives in the listener volume and in which of the two buttons is visible; no preference
// is written.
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
