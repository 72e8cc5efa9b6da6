// Music and the music switch on every shipped scene, run headless: each scene of every game
// and of the chooser plays a looping track on its own gain (the menus' theme louder than the
// levels' loop), silent with the music switched off ("val" = 1) whatever a handler does to the
// listener volume, and ducked while a window that leaves the listener up shows; and every
// scene of the games without LiveMenu starts with the listener volume the switch gives.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/Music.h"
#include "audio/MusicDuck.h"
#include "platform/audio/AudioSource.h"
#include "support/ShippedScene.h"

namespace {

constexpr const char* kWithMusic[] = {"hub", "campaign", "missions", "rally", "cargo", "rescue", "garage", "race"};

// The Music of the running scene and its track.
struct Track {
    Music* music = nullptr;
    eng::AudioSource* source = nullptr;
};
Track trackOf(eng::World& world) {
    Track t;
    t.music = world.findComponent<Music>();
    if (t.music) t.source = t.music->source ? t.music->source.get() : t.music->gameObject().getComponent<eng::AudioSource>();
    return t;
}

class SceneMusic : public ::testing::TestWithParam<const char*> {};

TEST_P(SceneMusic, EverySceneLoopsItsTrackOnAGainThatFollowsTheSwitchAndDucksUnderWindows) {
    const std::string build = GetParam();
    test::ShippedScene game(build, 0, {"Level_Selection.isLevel_1=true"});
    float menuVolume = -1;
    std::vector<float> levelVolumes;
    for (const auto& entry : game.build().scenes) {
        SCOPED_TRACE(build + "/" + entry.name);
        game.prefs().setInt("val", 0);
        auto errors = game.world().loadSceneNow(entry.index);
        ASSERT_TRUE(errors.empty()) << errors.front();
        game.run(0.2);
        Track t = trackOf(game.world());
        ASSERT_NE(t.music, nullptr) << "no music";
        ASSERT_NE(t.source, nullptr);
        EXPECT_TRUE(t.source->isPlaying());
        EXPECT_TRUE(t.source->loop);
        EXPECT_FALSE(t.source->spatial);
        EXPECT_FLOAT_EQ(t.source->volume, t.music->volume) << "at its own volume with no window up";
        (entry.level ? levelVolumes.push_back(t.music->volume) : void(menuVolume = t.music->volume));

        // Switched off: silent, even where a handler turns the listener up.
        game.prefs().setInt("val", 1);
        game.world().audio().setListenerVolume(1);
        game.run(0.1);
        EXPECT_EQ(t.source->volume, 0) << "silent with the music switched off";
        game.prefs().setInt("val", 0);
        game.run(0.1);
        EXPECT_FLOAT_EQ(t.source->volume, t.music->volume);

        // Under each window that ducks it.
        for (MusicDuck* duck : game.world().findComponents<MusicDuck>(true)) {
            eng::GameObject& window = duck->gameObject();
            SCOPED_TRACE(window.name());
            bool was = window.activeSelf();
            window.setActive(true);
            game.run(0.1);
            if (window.isLive()) {
                EXPECT_FLOAT_EQ(t.source->volume, t.music->volume * t.music->ducked);
            }
            window.setActive(was);
            game.run(0.1);
            EXPECT_FLOAT_EQ(t.source->volume, t.music->volume) << "back up once the window closes";
        }
    }
    ASSERT_GT(menuVolume, 0) << "a menu theme";
    for (float v : levelVolumes) EXPECT_LT(v, menuVolume) << "a level's loop is quieter than the menu's theme";
}

INSTANTIATE_TEST_SUITE_P(EveryBuild, SceneMusic, ::testing::ValuesIn(kWithMusic),
                         [](const auto& info) { return std::string(info.param); });

// The games without LiveMenu: every scene starts with the listener volume the switch gives,
// whatever the scene before left it at.
class SwitchAtStart : public ::testing::TestWithParam<const char*> {};

TEST_P(SwitchAtStart, EverySceneStartsWithTheListenerVolumeTheMusicSwitchGives) {
    const std::string build = GetParam();
    test::ShippedScene game(build, 0);
    for (const auto& entry : game.build().scenes) {
        SCOPED_TRACE(build + "/" + entry.name);
        game.prefs().setInt("val", 1);
        game.world().audio().setListenerVolume(1);
        auto errors = game.world().loadSceneNow(entry.index);
        ASSERT_TRUE(errors.empty()) << errors.front();
        game.run(test::ShippedScene::kDt);
        EXPECT_EQ(game.world().audio().listenerVolume(), 0) << "music off: the scene starts quiet";
        game.prefs().setInt("val", 0);
        errors = game.world().loadSceneNow(entry.index);
        ASSERT_TRUE(errors.empty()) << errors.front();
        game.run(test::ShippedScene::kDt);
        EXPECT_EQ(game.world().audio().listenerVolume(), 1) << "music on: heard from the start";
    }
}

INSTANTIATE_TEST_SUITE_P(WithoutLiveMenu, SwitchAtStart,
                         ::testing::Values("missions", "rally", "cargo", "rescue", "garage", "race"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
