// LiveMenu: the stored music setting enforced on every GUI pass, and the music button
// pressed through the immediate-mode GUI.
#include <optional>

#include "platform/core/PrefStore.h"
#include "support/EngineFixture.h"
#include "ui/LiveMenu.h"

namespace {

class Menu : public test::EngineTest {
protected:
    // The skin and both pictures are written before any scene is loaded, because the scene's
    // fields refer to them by path.
    Menu() {
        assets.write("gui/on.json", R"({"name": "on"})");
        assets.write("gui/off.json", R"({"name": "off"})");
        assets.write("gui/skin.json", R"({"customStyles": [{"name": "play"}, {"name": "rate"}, {"name": "more"}]})");
    }
    // Without a value "val" stays unset, which is the first-run case. The setting is stored before
    // the scene loads so that the first GUI pass already finds it.
    void start(std::optional<int> val) {
        if (val) world.prefs().setInt("val", *val);
        loadText(R"({"objects": [{"name": "Menu", "components": [{"type": "LiveMenu", "fields": {
            "myskin1": "gui/skin.json", "musicOn": "gui/on.json", "musicOff": "gui/off.json",
            "moreGamesUrl": "store://more", "rateUsUrl": "store://rate"}}]}]})");
        world.onOpenUrl = [this](const std::string& u) { opened.push_back(u); };
    }
    LiveMenu& menu() { return *world.findPath("/Menu")->getComponent<LiveMenu>(); }
    // Presses at the centre of the rectangle and then releases there, with a frame for each, so
    // the GUI sees a full click.
    void click(eng::Rect r) {
        eng::Vec2 c{r.x + r.width / 2, r.y + r.height / 2};
        world.input().setPointer(c, true);
        frames(1);
        world.input().setPointer(c, false);
        frames(1);
    }
    // Asks LiveMenu for its own layout at the current screen size, so the click still lands if the
    // layout changes.
    eng::Rect musicButton() { return LiveMenu::musicRect(world.screenSize().x, world.screenSize().y); }
    std::vector<std::string> opened;
};

struct MusicCase {
    std::optional<int> val;
    bool musicOn;
};

class MenuMusic : public Menu, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(MenuMusic, TheStoredSettingIsEnforcedFromTheFirstPassAndAPressFlipsIt) {
    const MusicCase& c = GetParam();
    start(c.val);
    // musicBool is static. Case 1 ends with it true, so when the cases run in one process this
    // check also shows that the next start resets it.
    EXPECT_FALSE(LiveMenu::musicBool) << "false until the first GUI pass";
    frames(1);
    EXPECT_EQ(LiveMenu::musicBool, c.musicOn);
    EXPECT_EQ(world.audio().listenerVolume(), c.musicOn ? 1 : 0);
    EXPECT_EQ(menu().musicGUIStyle->name, c.musicOn ? "on" : "off");
    // Sets the volume opposite to the setting, so the following check passes only if a GUI pass
    // writes it again.
    world.audio().setListenerVolume(c.musicOn ? 0.0f : 1.0f);  // something else changed it
    frames(1);
    EXPECT_EQ(world.audio().listenerVolume(), c.musicOn ? 1 : 0) << "the next pass enforces the setting";
    click(musicButton());
    EXPECT_EQ(LiveMenu::musicBool, !c.musicOn);
    // The stored value is inverted: 1 means music off. Pressing while music is on therefore stores
    // 1, and pressing while it is off stores 0.
    EXPECT_EQ(world.prefs().getInt("val", -1), c.musicOn ? 1 : 0);
    EXPECT_EQ(world.audio().listenerVolume(), c.musicOn ? 0 : 1);
    EXPECT_EQ(menu().musicGUIStyle->name, c.musicOn ? "off" : "on");
}

// Only 1 turns music off; a missing value, 0 and 2 all leave it on.
INSTANTIATE_TEST_SUITE_P(Table, MenuMusic,
                         ::testing::Values(MusicCase{std::nullopt, true}, MusicCase{1, false}, MusicCase{0, true},
                                           MusicCase{2, true}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(Menu, StoreButtonsOpenTheirLinksAndTheBackKeyQuits) {
    start(std::nullopt);
    frames(1);
    float w = world.screenSize().x, h = world.screenSize().y;
    // Rate is clicked before More, and `opened` must list the links in that order.
    click(LiveMenu::rateRect(w, h));
    click(LiveMenu::moreGamesRect(w, h));
    EXPECT_EQ(opened, (std::vector<std::string>{"store://rate", "store://more"}));
    EXPECT_FALSE(world.quitRequested());
    world.input().setKey(eng::Key::Escape, true);
    frames(1);
    EXPECT_TRUE(world.quitRequested());
}

}  // namespace
