// LiveMenu: the campaign's main menu, drawn in the immediate-mode GUI. It owns the music
// setting: the preference key "val" (1 = music off) is read on every GUI pass and mirrored in
// musicBool and the listener volume; the music button flips it and stores it. Play loads the
// level-selection screen; more-games and rate open store pages; the back key quits.
#pragma once

#include <string>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class LiveMenu : public eng::Component {
    CONVOY_COMPONENT(LiveMenu)
public:
    // Buttons' skin: custom styles 0, 1, 2 are the Play, rate and more-games styles.
    const eng::GuiSkin* myskin1 = nullptr;
    const eng::Texture* GameTitleTexture = nullptr;
    const eng::GuiStyle* musicOff = nullptr;
    const eng::GuiStyle* musicOn = nullptr;
    const eng::GuiStyle* musicGUIStyle = nullptr;  // the music button's look in use
    // Music and sound on; false from app start until the menu's first GUI pass.
    static bool musicBool;
    int val = 0;  // a scene value only; the stored setting is the key "val"
    const eng::AudioClip* Click_Sound = nullptr;
    std::string moreGamesUrl;
    std::string rateUsUrl;
    std::string game1Url;
    std::string game2Url;

    // Links to two other games: click feedback, then the link.
    void Game1();
    void Game2();

    // Button rectangles for a screen of w x h pixels (left, top, width, height).
    static eng::Rect titleRect(float w, float h) { return {0.1f * w, 0.05f * h, 0.4f * w, 0.35f * h}; }
    static eng::Rect playRect(float w, float h) { return {0.75f * w, 0.8f * h, 0.2f * w, 0.15f * h}; }
    static eng::Rect moreGamesRect(float w, float h) { return {0.025f * w, 0.4f * h, 0.2f * w, 0.15f * h}; }
    static eng::Rect rateRect(float w, float h) { return {0.025f * w, 0.8f * h, 0.2f * w, 0.15f * h}; }
    static eng::Rect musicRect(float w, float h) { return {0.025f * w, 0.6f * h, 0.2f * w, 0.15f * h}; }

private:
    void onFrame() override;
    void onGui() override;
    void openLink(const std::string& url);
};
