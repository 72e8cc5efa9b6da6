/*
 * Serves two places with one class: the menu, where handlers swap panels, and the levels, where
 * they control a run. The level handlers work on world-wide state, the time scale and the listener
 * volume, which Pause sets to 0 and Resume and Restart set back to 1. The level number lives in
 * Levelselection's static levelno, which links the level screen with Next.
 */
#include "ui/Mainmainu.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/Image.h"
#include "state/GameState.h"
#include "state/WindowSteps.h"
#include "ui/Levelselection.h"

namespace {
// Matches the ten level handlers of Levelselection; a change in the number of levels has to be
// made in both places.
constexpr int kLastLevel = 10;
}

CONVOY_REGISTER(Mainmainu) {
    c.summary("The panel menu of the rescue game, whose handlers also serve inside its levels: the loading panel "
              "covers the screen for 4 seconds at start; Play and Back switch between the main and level panels; "
              "the sound button mutes and unmutes; in a level, Pause, Resume, Restart, Manu (to the menu) and Next "
              "(the following level).");
    c.field("Mainpanel", &Mainmainu::Mainpanel)
        .meaning("The main panel.");
    c.field("level_selection", &Mainmainu::level_selection)
        .meaning("The level panel.");
    c.field("loading", &Mainmainu::loading)
        .meaning("The loading panel, active when the scene opens.");
    c.field("Quite", &Mainmainu::Quite)
        .meaning("The quit confirmation.");
    c.field("pauser", &Mainmainu::pauser)
        .meaning("The pause window, in a level.");
    c.field("restart", &Mainmainu::restart)
        .meaning("Kept for older scenes; nothing reads it.");
    c.field("resume", &Mainmainu::resume)
        .meaning("Kept for older scenes; nothing reads it.");
    c.field("sound_button", &Mainmainu::sound_button)
        .meaning("The sound button, whose Image shows the picture.");
    c.field("soundImages", &Mainmainu::soundImages)
        .meaning("The sound button's two pictures: sound on, sound off.");
    c.field("volume", &Mainmainu::volume)
        .meaning("Whether this menu has muted the sound.");
    c.field("moreGamesUrl", &Mainmainu::moreGamesUrl)
        .meaning("The page More opens.");
    c.op("play", &Mainmainu::play);
    c.op("Back", &Mainmainu::Back);
    c.op("More", &Mainmainu::More);
    c.op("Quityes", &Mainmainu::Quityes);
    c.op("QuitNO", &Mainmainu::QuitNO);
    c.op("Sound", &Mainmainu::Sound);
    c.op("Pause", &Mainmainu::Pause);
    c.op("Resume", &Mainmainu::Resume);
    c.op("Restart", &Mainmainu::Restart);
    c.op("Manu", &Mainmainu::Manu);
    c.op("Next", &Mainmainu::Next);
    c.routine("LoadingWait", &Mainmainu::LoadingWait);
}

void Mainmainu::onStart() {
    // Needed when the menu is reached from a paused level: Manu does not touch the time scale, so
    // it may still be 0 here. LoadingWait counts scaled time and would then never finish.
    world().setTimeScale(1);
    startRoutine(LoadingWait());
}

eng::Routine Mainmainu::LoadingWait() {
    co_await eng::seconds(4);
    // The loading panel is expected to be active from the scene itself; this routine only replaces
    // it with the main panel.
    loading->setActive(false);
    Mainpanel->setActive(true);
}

void Mainmainu::onFrame() {
    // True only on the frame of the press, so holding the key does not bring the window back after
    // QuitNO.
    if (world().input().getKeyDown(eng::Key::Escape)) Quite->setActive(true);
}

void Mainmainu::play() {
    // play and Back are exact opposites, which keeps just one of the two panels showing after
    // either call.
    Mainpanel->setActive(false);
    level_selection->setActive(true);
    state::click(*this);
}

void Mainmainu::Back() {
    level_selection->setActive(false);
    Mainpanel->setActive(true);
    state::click(*this);
}

void Mainmainu::More() { state::openLink(world(), moreGamesUrl); }

void Mainmainu::Quityes() {
    world().quit();
    state::click(*this);
}

void Mainmainu::QuitNO() {
    Quite->setActive(false);
    state::click(*this);
}

void Mainmainu::Sound() {
    // Null when the button has no Image. Only the picture change depends on it; volume and flag
    // are switched either way.
    auto* image = sound_button->getComponent<eng::Image>();
    // With the flag false, a press shows picture 1, sets the listener to 0 and the flag to true.
    // The next press takes this branch and reverses all three.
    if (volume) {
        world().audio().setListenerVolume(1);
        if (image) image->picture = soundImages[0];
        volume = false;
    } else {
        if (image) image->picture = soundImages[1];
        world().audio().setListenerVolume(0);
        volume = true;
    }
}

// A time scale of 0 halts whatever runs on scaled time, and the listener volume silences the whole
// game, not one source. Leaving the pause has to undo both as well as hide the window.
void Mainmainu::Pause() {
    pauser->setActive(true);
    world().audio().setListenerVolume(0);
    world().setTimeScale(0);
}

void Mainmainu::Resume() {
    pauser->setActive(false);
    world().setTimeScale(1);
    state::click(*this);
    world().audio().setListenerVolume(1);
}

void Mainmainu::Restart() {
    world().reloadScene();
    // Restart can be pressed from the pause window, where time stands still; without this the new
    // run would begin frozen. levelno is not touched, so the same level comes back.
    world().setTimeScale(1);
    state::click(*this);
    world().audio().setListenerVolume(1);
}

void Mainmainu::Manu() {
    // Time is left as it is, and onStart sets it to normal when this component starts in the menu
    // scene.
    world().loadScene(state::scenes::MainMenu);
    state::click(*this);
    world().audio().setListenerVolume(1);
}

void Mainmainu::Next() {
    // Raised before the scene is requested, so the next scene finds the new number: 4 becomes 5
    // and level 5 loads.
    ++Levelselection::levelno;
    // From level 10 the number becomes 11, so the method ends here with no scene request, click or
    // volume change.
    if (Levelselection::levelno > kLastLevel) return;
    world().loadScene(state::scenes::AfterMenu);
    state::click(*this);
    world().audio().setListenerVolume(1);
}
