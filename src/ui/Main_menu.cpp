/*
 * Starts with a timed loading panel, then reacts to buttons and the back key by switching panels.
 * Only the sound button needs memory: its flag, its picture and the listener volume are changed
 * together in Sound and have to stay in step. The panels themselves hold the rest of the state.
 */
#include "ui/Main_menu.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/Image.h"
#include "state/SharedSteps.h"
#include "state/WindowSteps.h"

CONVOY_REGISTER(Main_menu) {
    c.summary("The panel menu of the missions game: at start it sets normal time and covers the screen with the "
              "loading panel for 3 seconds; Play opens the level panel; the back key opens the quit confirmation; "
              "the sound button mutes and unmutes and shows its state in its picture.");
    c.field("loading_panel", &Main_menu::loading_panel)
        .meaning("The loading panel.");
    c.field("quit", &Main_menu::quit)
        .meaning("The quit confirmation.");
    c.field("Level_selection", &Main_menu::Level_selection)
        .meaning("The level panel.");
    c.field("btn_click", &Main_menu::btn_click)
        .meaning("The buttons' click.");
    c.field("sound_img", &Main_menu::sound_img)
        .meaning("The sound button's two pictures: sound on, sound off.");
    c.field("sound_btn", &Main_menu::sound_btn)
        .meaning("The sound button, whose Image shows the picture.");
    c.field("moreGamesUrl", &Main_menu::moreGamesUrl)
        .meaning("The page More opens.");
    c.field("rateUsUrl", &Main_menu::rateUsUrl)
        .meaning("The page Rate opens.");
    c.op("play", &Main_menu::play);
    c.op("more", &Main_menu::more);
    c.op("Rate_us", &Main_menu::Rate_us);
    c.op("Sound", &Main_menu::Sound);
    c.op("yes", &Main_menu::yes);
    c.op("no", &Main_menu::no);
    c.routine("loading", &Main_menu::loading);
}

void Main_menu::onStart() {
    // Comes before the routine because its wait counts scaled time: at a scale of 0 the loading
    // panel would never go away.
    world().setTimeScale(1);
    startRoutine(loading());
}

eng::Routine Main_menu::loading() {
    // The routine shows the panel itself, so the scene may be saved with it inactive.
    loading_panel->setActive(true);
    co_await eng::seconds(3);
    loading_panel->setActive(false);
}

void Main_menu::onFrame() {
    // Fires only on the frame of the press, so a key still held does not reopen the window after
    // No has closed it.
    if (world().input().getKeyDown(eng::Key::Escape)) quit->setActive(true);
}

void Main_menu::play() {
    state::clickFeedback(*this, btn_click);
    // Nothing is hidden here; the level panel is simply added to what is showing.
    Level_selection->setActive(true);
}

void Main_menu::more() {
    state::clickFeedback(*this, btn_click);
    state::openLink(world(), moreGamesUrl);
}

void Main_menu::Rate_us() {
    state::clickFeedback(*this, btn_click);
    state::openLink(world(), rateUsUrl);
}

void Main_menu::Sound() {
    // Requested before the volume changes, so the click that mutes is still played at the old
    // volume.
    state::clickFeedback(*this, btn_click);
    // May be null when the button has no Image; the sound is then switched all the same, without a
    // picture change.
    auto* image = sound_btn->getComponent<eng::Image>();
    // The flag decides, not the listener's actual volume. It starts false, so the first press
    // mutes, shows picture 1 and sets it to true; the second press restores volume 1 and picture 0
    // and clears it.
    if (volume) {
        world().audio().setListenerVolume(1);
        if (image) image->picture = sound_img[0];
        volume = false;
    } else {
        if (image) image->picture = sound_img[1];
        world().audio().setListenerVolume(0);
        volume = true;
    }
}

void Main_menu::yes() {
    state::clickFeedback(*this, btn_click);
    world().quit();
}

void Main_menu::no() {
    state::clickFeedback(*this, btn_click);
    quit->setActive(false);
}
