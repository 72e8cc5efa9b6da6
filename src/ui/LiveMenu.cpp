/*
 * Draws and handles a main menu in immediate mode: each button call both paints the button and
 * reports a press, so layout and reactions sit together in onGui. The stored preference is the
 * authority for sound, and musicBool, musicGUIStyle and the listener volume are rebuilt from it on
 * each pass before the music button is tested. Web links go through openLink, and onFrame handles
 * the Escape key apart from the drawing.
 */
#include "ui/LiveMenu.h"

#include "ads/AdManager.h"
#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "state/GameState.h"
#include "state/SharedSteps.h"

bool LiveMenu::musicBool = {};

CONVOY_REGISTER(LiveMenu) {
    c.field("myskin1", &LiveMenu::myskin1);
    c.field("GameTitleTexture", &LiveMenu::GameTitleTexture);
    c.field("musicOff", &LiveMenu::musicOff);
    c.field("musicOn", &LiveMenu::musicOn);
    c.field("musicGUIStyle", &LiveMenu::musicGUIStyle);
    c.classValue("musicBool", &LiveMenu::musicBool);
    c.field("val", &LiveMenu::val);
    c.field("Click_Sound", &LiveMenu::Click_Sound);
    c.field("moreGamesUrl", &LiveMenu::moreGamesUrl);
    c.field("rateUsUrl", &LiveMenu::rateUsUrl);
    c.field("game1Url", &LiveMenu::game1Url);
    c.field("game2Url", &LiveMenu::game2Url);
    c.op("Game1", &LiveMenu::Game1);
    c.op("Game2", &LiveMenu::Game2);
}

namespace {

// A style missing from the scene draws as the skin's plain button.
const eng::GuiStyle& styleOr(const eng::GuiStyle* style) { return style ? *style : eng::Gui::skin().button; }

}  // namespace

// An empty address is ignored, so a button whose URL was left unset in the scene still gives click
// feedback but opens nothing.
void LiveMenu::openLink(const std::string& url) {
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
    if (world().input().getKeyDown(eng::Key::Escape)) {
        world().quit();
        // The ad sequence is requested only when Instance returns a manager; quitting does not
        // depend on one.
        if (auto* ads = AdManager::Instance()) ads->ShowSequence(0);
    }
}

void LiveMenu::onGui() {
    float w = eng::Gui::screenWidth(), h = eng::Gui::screenHeight();
    eng::Gui::drawTexture(titleRect(w, h), GameTitleTexture);
    // Must come before the buttons, since their custom styles and the fallback in styleOr are
    // taken from the skin in use.
    eng::Gui::setSkin(myskin1);
    if (eng::Gui::button(playRect(w, h), "", eng::Gui::customStyle(0))) {
        state::clickFeedback(*this, Click_Sound);
        world().loadScene(state::scenes::AfterMenu);
    }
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
        musicBool = false;
        musicGUIStyle = musicOff;
        world().audio().setListenerVolume(0);
    } else {
        musicGUIStyle = musicOn;
        musicBool = true;
        world().audio().setListenerVolume(1);
    }
    // By now musicBool matches the stored key, so a press flips the saved setting. With the key at
    // 0, musicBool is true: the press mutes, swaps the style and stores 1, and the next pass reads
    // 1 and arrives at the same state. Without the write to the store, that pass would undo the
    // press.
    if (eng::Gui::button(musicRect(w, h), "", styleOr(musicGUIStyle))) {
        state::clickFeedback(*this, Click_Sound);
        if (musicBool) {
            world().audio().setListenerVolume(0);
            musicBool = false;
            musicGUIStyle = musicOff;
            world().prefs().setInt(state::keys::val, 1);
        } else {
            world().audio().setListenerVolume(1);
            musicBool = true;
            musicGUIStyle = musicOn;
            world().prefs().setInt(state::keys::val, 0);
        }
    }
}
