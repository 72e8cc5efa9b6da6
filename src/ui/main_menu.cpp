/*
 * Drives a set of menu panels by activating and deactivating the objects its reference fields
 * point to, so which screen is showing is held by those objects and not by the component. Start
 * shows the loading panel and leaves the timed swap to a coroutine. From then on the registered
 * handlers and the Escape poll in the frame update change the panels. Sound is switched through
 * the world's listener volume, which covers more than this menu.
 */
#include "ui/main_menu.h"

#include "ads/AdManager.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "state/GameState.h"
#include "state/WindowSteps.h"

namespace {
constexpr double kLoadingSeconds = 5;
}

CONVOY_REGISTER(main_menu) {
    c.summary("The panel menu of the garage game: the loading panel covers the screen for 5 seconds at start; Play "
              "loads the vehicle-selection scene; back closes the level panel; the back key opens the quit "
              "confirmation; the two sound buttons mute and unmute.");
    c.field("level_selection", &main_menu::level_selection)
        .meaning("The level panel.");
    c.field("quit_panal", &main_menu::quit_panal)
        .meaning("The quit confirmation.");
    c.field("loading_panal", &main_menu::loading_panal)
        .meaning("The loading panel.");
    c.field("main_menu_panal", &main_menu::main_menu_panal)
        .meaning("The main panel.");
    c.field("soundon", &main_menu::soundon)
        .meaning("The button shown while sound is on.");
    c.field("soundoff", &main_menu::soundoff)
        .meaning("The button shown while sound is off.");
    c.field("CarSelection", &main_menu::CarSelection)
        .meaning("Kept for older scenes; nothing reads it.");
    c.field("moreGamesUrl", &main_menu::moreGamesUrl)
        .meaning("The page More opens.");
    c.op("play", &main_menu::play);
    c.op("back", &main_menu::back);
    c.op("more", &main_menu::more);
    c.op("yes", &main_menu::yes);
    c.op("no", &main_menu::no);
    c.op("soundn", &main_menu::soundn);
    c.op("soundf", &main_menu::soundf);
    c.routine("loadingscreen", &main_menu::loadingscreen);
}

void main_menu::onStart() {
    loading_panal->setActive(true);
    // The wait happens inside the routine, so the banner and the first ad request below go out
    // without it.
    startRoutine(loadingscreen());
    // The banner is skipped when there is no ad manager.
    if (AdManager* ads = AdManager::Instance()) ads->ShowBanner();
    state::requestAd();
}

eng::Routine main_menu::loadingscreen() {
    co_await eng::seconds(kLoadingSeconds);
    loading_panal->setActive(false);
    main_menu_panal->setActive(true);
    state::requestAd();
}

void main_menu::onFrame() {
    if (!world().input().getKeyDown(eng::Key::Escape)) return;
    state::requestAd();
    // The other panels stay as they are beneath the confirmation, so no() has only this one to
    // hide.
    quit_panal->setActive(true);
    state::requestAd();
}

void main_menu::play() {
    world().loadScene(state::scenes::CarSelectionScene);
    state::click(*this);
}

void main_menu::back() {
    level_selection->setActive(false);
    main_menu_panal->setActive(true);
    state::click(*this);
    state::requestAd();
}

void main_menu::more() {
    state::openLink(world(), moreGamesUrl);
    state::click(*this);
}

void main_menu::yes() {
    world().quit();
    state::click(*this);
}

void main_menu::no() {
    quit_panal->setActive(false);
    state::click(*this);
}

void main_menu::soundn() {
    // Mutes, as the press of the button shown while sound is on; soundf is its exact reverse.
    world().audio().setListenerVolume(0);
    soundon->setActive(false);
    soundoff->setActive(true);
    state::click(*this);
}

void main_menu::soundf() {
    world().audio().setListenerVolume(1);
    soundoff->setActive(false);
    soundon->setActive(true);
    state::click(*this);
}
