// The scene helpers of the mission builds: LevelProgress advancing its key by the scene's
// index each time its window opens, SceneStart restoring time and the music flag, and
// SceneLink loading a scene by name.
#include <optional>

#include "platform/core/PrefStore.h"
#include "state/SceneLink.h"
#include "ui/LiveMenu.h"
#include "UiScenes.h"

namespace {

using namespace test::ui;

// [SECTION] LevelProgress

struct ProgressCase {
    int scene;
    std::optional<int> stored;
    int afterFirst;  // after the window first opens; reopening it applies the rule again
    int afterSecond;
};

class Progress : public UiTest, public ::testing::WithParamInterface<ProgressCase> {
protected:
    void open(int scene, const Json& progressFields) {
        start(scene, Json::array({cs::inactive(
                         cs::object("Complete", {0, 0, 0}, Json::array({cs::component("LevelProgress", progressFields)})))}));
    }
    void showWindow() {
        at("/Complete").setActive(true);
        frames(1);
        at("/Complete").setActive(false);
        frames(1);
    }
};

TEST_P(Progress, EachOpeningOfTheWindowAdvancesCountByTheScenesIndex) {
    const ProgressCase& c = GetParam();
    if (c.stored) world.prefs().setInt("count", *c.stored);
    open(c.scene, Json::object());
    EXPECT_EQ(world.prefs().getInt("count", -1), c.stored.value_or(-1)) << "nothing while the window is closed";
    showWindow();
    EXPECT_EQ(world.prefs().getInt("count", -1), c.afterFirst);
    showWindow();
    EXPECT_EQ(world.prefs().getInt("count", -1), c.afterSecond);
}

INSTANTIATE_TEST_SUITE_P(Table, Progress,
                         ::testing::Values(ProgressCase{4, 3, 4, 4}, ProgressCase{2, 3, 3, 3},
                                           ProgressCase{1, std::nullopt, 1, 1}, ProgressCase{5, 2, 3, 4}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(Progress, AnotherKeyIsAdvancedAloneByTheSameRule) {
    world.prefs().setInt("count", 0);
    open(3, {{"key", "raceCount"}});
    showWindow();
    EXPECT_EQ(world.prefs().getInt("raceCount", -1), 1);
    EXPECT_EQ(world.prefs().getInt("count", -1), 0);
}

// [SECTION] SceneStart

struct StartCase {
    std::optional<int> val;
    bool withLiveMenu;
    bool musicBool;  // after the start
};

class Start : public UiTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(Start, NormalTimeAndTheMusicFlagFromTheStoredSetting) {
    const StartCase& c = GetParam();
    if (c.val) world.prefs().setInt("val", *c.val);
    world.setTimeScale(0);
    LiveMenu::musicBool = false;
    Json objects = Json::array({cs::object("Start", {0, 0, 0}, Json::array({cs::component("SceneStart")}))});
    // A menu that is not drawn yet: the flag is its to set, on its first GUI pass.
    if (c.withLiveMenu) objects.push_back(cs::inactive(cs::object("Menu", {0, 0, 0}, Json::array({cs::component("LiveMenu")}))));
    start(2, objects);
    EXPECT_FLOAT_EQ(world.time().timeScale, 1);
    EXPECT_EQ(LiveMenu::musicBool, c.musicBool);
}

INSTANTIATE_TEST_SUITE_P(Table, Start,
                         ::testing::Values(StartCase{std::nullopt, false, true}, StartCase{0, false, true},
                                           StartCase{1, false, false}, StartCase{2, false, true},
                                           StartCase{std::nullopt, true, false}, StartCase{0, true, false}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// [SECTION] SceneLink

TEST_F(UiTest, SceneLinkLoadsItsSceneByName) {
    start(2, Json::array({cs::object("Shop", {0, 0, 0}, Json::array({cs::component("SceneLink", {{"sceneName", "S7"}})}))}));
    call(*at("/Shop").getComponent<SceneLink>(), "Load");
    frames(1);
    EXPECT_EQ(loads, std::vector<int>{7});
}

}  // namespace
