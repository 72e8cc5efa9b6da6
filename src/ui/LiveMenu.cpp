/*
 * Draws the menu and handles its clicks in the same pass: a button call paints the button and also
 * returns whether it was pressed. The music setting travels from the preference store to the flag,
 * the button's look and the listener volume, and a press sends the opposite value back to the
 * store. The back key is handled apart from this, in onFrame.
 */
#include "ui/LiveMenu.h"

#include "ads/AdManager.h"
#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "state/GameState.h"
#include "state/SharedSteps.h"

// Static, so it is shared by all menu objects and can be read without one. It holds a real value
// only after onGui has copied the stored setting into it.
bool LiveMenu::musicBool = {};

CONVOY_REGISTER(LiveMenu) {
    c.summary("The campaign's main menu, drawn in the immediate-mode GUI: it owns the music setting (the stored "
              "\"val\", 1 for off) and mirrors it in the listener's volume on every GUI pass; the music button flips "
              "it; Play loads the level selection; the other buttons open store pages; the back key quits.");
    c.field("myskin1", &LiveMenu::myskin1)
        .meaning("The menu's skin.");
    c.field("GameTitleTexture", &LiveMenu::GameTitleTexture)
        .meaning("The game's title picture.");
    c.field("musicOff", &LiveMenu::musicOff)
        .meaning("The music button's look while music is off.");
    c.field("musicOn", &LiveMenu::musicOn)
        .meaning("Its look while music is on.");
    c.field("musicGUIStyle", &LiveMenu::musicGUIStyle)
        .meaning("The look in use (set from the setting).");
    c.classValue("musicBool", &LiveMenu::musicBool);
    c.field("val", &LiveMenu::val)
        .meaning("Kept for older scenes: the stored setting is the key \"val\".");
    c.field("Click_Sound", &LiveMenu::Click_Sound)
        .meaning("The buttons' click.");
    c.field("moreGamesUrl", &LiveMenu::moreGamesUrl)
        .meaning("The page More opens.");
    c.field("rateUsUrl", &LiveMenu::rateUsUrl)
        .meaning("The page Rate opens.");
    c.field("game1Url", &LiveMenu::game1Url)
        .meaning("The page of the first promoted game.");
    c.field("game2Url", &LiveMenu::game2Url)
        .meaning("The page of the second promoted game.");
    c.op("Game1", &LiveMenu::Game1);
    c.op("Game2", &LiveMenu::Game2);
}

namespace {

// A style missing from the scene draws as the skin's plain button.
const eng::GuiStyle& styleOr(const eng::GuiStyle* style) { return style ? *style : eng::Gui::skin().button; }

}  // namespace

void LiveMenu::openLink(const std::string& url) {
    // With no address set, the button still clicks but opens nothing.
    if (!url.empty()) world().openUrl(url);
}

void LiveMenu::Game1() {
    state::clickFeedback(*this, Click_Sound);
    openLink(game1Url);
}

void LiveMenu::Game2() {
    state::clickFeedback(*this, Click_Sound);
    openLink(game2Url);
}

void LiveMenu::onFrame() {
    // Reacts once per press, not for as long as the key is held.
    if (world().input().getKeyDown(eng::Key::Escape)) {
        world().quit();
        // Instance may give null, so the ad sequence is requested only when a manager exists. The
        // request follows quit in the same frame.
        if (auto* ads = AdManager::Instance()) ads->ShowSequence(0);
    }
}

void LiveMenu::onGui() {
    // The size is asked for on every pass, so the layout follows a change of screen size. On a
    // 1000 x 500 screen the title starts at 100, 25 and measures 400 x 175.
    float w = eng::Gui::screenWidth(), h = eng::Gui::screenHeight();
    eng::Gui::drawTexture(titleRect(w, h), GameTitleTexture);
    // Must come before the buttons: their custom style numbers, and the fallback in styleOr, refer
    // to the skin in use.
    eng::Gui::setSkin(myskin1);
    if (eng::Gui::button(playRect(w, h), "", eng::Gui::customStyle(0))) {
        state::clickFeedback(*this, Click_Sound);
        world().loadScene(state::scenes::AfterMenu);
    }
    // The style numbers do not follow the drawing order: more-games uses 2 and rate uses 1.
    if (eng::Gui::button(moreGamesRect(w, h), "", eng::Gui::customStyle(2))) {
        state::clickFeedback(*this, Click_Sound);
        openLink(moreGamesUrl);
    }
    if (eng::Gui::button(rateRect(w, h), "", eng::Gui::customStyle(1))) {
        state::clickFeedback(*this, Click_Sound);
        openLink(rateUsUrl);
    }
    // The stored setting wins on every pass, for as long as the menu is drawn.
    if (world().prefs().getInt(state::keys::val, 0) == 1) {
        // Only a stored 1 means off. A missing key reads as 0 and so gives music on, which is the
        // state on a first run.
        musicBool = false;
        musicGUIStyle = musicOff;
        world().audio().setListenerVolume(0);
    } else {
        musicGUIStyle = musicOn;
        musicBool = true;
        world().audio().setListenerVolume(1);
    }
    // Drawn after the setting has been applied, so the look matches the store in this same pass. A
    // press changes the look from the next pass on.
    if (eng::Gui::button(musicRect(w, h), "", styleOr(musicGUIStyle))) {
        state::clickFeedback(*this, Click_Sound);
        // The flag was refreshed just above, so it equals the stored setting here. With 0 stored
        // it is true: a press mutes, stores 1, and the next pass takes the "off" branch.
        if (musicBool) {
            world().audio().setListenerVolume(0);
            musicBool = false;
            musicGUIStyle = musicOff;
            // This write makes the change last. Without it the next pass would read the old value
            // and turn the music on again.
            world().prefs().setInt(state::keys::val, 1);
        } else {
            world().audio().setListenerVolume(1);
            musicBool = true;
            musicGUIStyle = musicOn;
            world().prefs().setInt(state::keys::val, 0);
        }
    }
}
