/*
 * Serves as both menu and in-level control panel. In the menu it swaps panels after a timed
 * loading cover; in a level it pauses by combining a window, the listener volume and the time
 * scale, and the ways out of a level turn the volume back up. Progress between levels passes
 * through the static Levelselection::levelno, which Next advances before loading the shared level
 * scene.
 */
#include "ui/Mainmainu.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/Image.h"
#include "state/GameState.h"
#include "state/WindowSteps.h"
#include "ui/Levelselection.h"

namespace {
// Upper limit for Next; it has to agree with the number of levels that Levelselection offers.
constexpr int kLastLevel = 10;
}

CONVOY_REGISTER(Mainmainu) {
    c.field("Mainpanel", &Mainmainu::Mainpanel);
    c.field("level_selection", &Mainmainu::level_selection);
    c.field("loading", &Mainmainu::loading);
    c.field("Quite", &Mainmainu::Quite);
    c.field("pauser", &Mainmainu::pauser);
    c.field("restart", &Mainmainu::restart);
    c.field("resume", &Mainmainu::resume);
    c.field("sound_button", &Mainmainu::sound_button);
    c.field("soundImages", &Mainmainu::soundImages);
    c.field("volume", &Mainmainu::volume);
    c.field("moreGamesUrl", &Mainmainu::moreGamesUrl);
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
    // Clears a scale of 0 left by Pause, since Manu and Next change scene without resetting it.
    // Without this, LoadingWait, which counts scaled time, would not finish.
    world().setTimeScale(1);
    startRoutine(LoadingWait());
}

eng::Routine Mainmainu::LoadingWait() {
    co_await eng::seconds(4);
    loading->setActive(false);
    Mainpanel->setActive(true);
}

void Mainmainu::onFrame() {
    // getKeyDown reports the press once, so a key still held does not reopen the panel after
    // QuitNO closes it.
    if (world().input().getKeyDown(eng::Key::Escape)) Quite->setActive(true);
}

void Mainmainu::play() {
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
    auto* image = sound_button->getComponent<eng::Image>();
    // True means muted. Starting from false, one press shows picture 1 and sets the listener to 0;
    // the next shows picture 0 and sets it to 1. The picture is skipped when the button has no
    // Image, but the sound still changes.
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

void Mainmainu::Pause() {
    pauser->setActive(true);
    world().audio().setListenerVolume(0);
    // A scale of 0 stops everything that runs on scaled time, so whichever handler ends the pause
    // within the level has to set it back to 1, as Resume and Restart do.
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
    world().setTimeScale(1);
    state::click(*this);
    world().audio().setListenerVolume(1);
}

void Mainmainu::Manu() {
    world().loadScene(state::scenes::MainMenu);
    state::click(*this);
    world().audio().setListenerVolume(1);
}

void Mainmainu::Next() {
    ++Levelselection::levelno;
    // Tested after the increment: from level 9 the number becomes 10 and the scene loads; from
    // level 10 it becomes 11 and the handler returns before the load, the click and the volume
    // change.
    if (Levelselection::levelno > kLastLevel) return;
    world().loadScene(state::scenes::AfterMenu);
    state::click(*this);
    world().audio().setListenerVolume(1);
}
