// The level windows: pauseGame's and CanvesScripts' handlers as one table each (time scale,
// listener volume, window, scene load, ad requests, clicks), coroutine's 4 s start panel and
// a pause stretching it, and blink's 0.25 s picture cycle on its renderer's own material.
#include <optional>

#include "platform/render/MeshRenderer.h"
#include "ui/CanvesScripts.h"
#include "ui/blink.h"
#include "ui/coroutine.h"
#include "ui/pauseGame.h"
#include "UiScenes.h"

namespace {

using namespace test::ui;

// A scene in the middle of the twelve, so the table can tell the loads apart: restart gives 3, the
// menu 0, next 4.
constexpr int kLevelScene = 3;

// [SECTION] Handler tables (neither window requests an ad)

class PauseGameTable : public HandlerTable {};

TEST_P(PauseGameTable, Handler) {
    start(kLevelScene,
          Json::array({adManager(), cs::object("Pause"),
                       cs::object("Level", {0, 0, 0},
                                  Json::array({cs::component("pauseGame", {{"pauseWindow", "/Pause"}, {"ButtonClick", kClick}})}))}));
    // The scene file writes the window as active, so only the script can have hidden it. This has
    // to be checked before press, which sets the window's state itself.
    EXPECT_FALSE(shown("/Pause")) << "start hides the window";
    press(*at("/Level").getComponent<pauseGame>(), "/Pause");
}

// Where a row says kBefore, the handler must leave that value alone: press sets both time scale
// and volume to 0.5 first. The two resume rows differ in musicBool, which decides whether the
// volume returns to 1 or stays at 0; caseName adds "_musicOff" to the second, as test names within
// a suite must differ.
INSTANTIATE_TEST_SUITE_P(Table, PauseGameTable,
                         ::testing::Values(HandlerCase{"pause", false, 0, 0, true, std::nullopt, 1},
                                           HandlerCase{"resume", true, 1, 1, false, std::nullopt, 1, 0, true},
                                           HandlerCase{"resume", true, 1, 0, false, std::nullopt, 1, 0, false},
                                           HandlerCase{"restart", true, 1, kBefore, false, kLevelScene, 1},
                                           HandlerCase{"goToMenu", true, 1, kBefore, true, 0, 1}),
                         [](const auto& info) { return caseName(info.param); });

// A suite of its own, because an instantiated table runs against every test of the suite it names.
class CanvesScriptsTable : public HandlerTable {};

TEST_P(CanvesScriptsTable, Handler) {
    world.setTimeScale(0);  // a window of the previous scene left time stopped
    start(kLevelScene,
          Json::array({adManager(), cs::object("Pause"),
                       cs::object("Level", {0, 0, 0},
                                  Json::array({cs::component("CanvesScripts", {{"pause_panel", "/Pause"}, {"pick_click", kClick}})}))}));
    // Checked before press, which overwrites the time scale with 0.5.
    EXPECT_FLOAT_EQ(world.time().timeScale, 1) << "start restores normal time";
    press(*at("/Level").getComponent<CanvesScripts>(), "/Pause");
}

// pick and menu leave the time scale at 0.5, while the other rows set it to 0 or 1. None of them
// touches the volume.
INSTANTIATE_TEST_SUITE_P(Table, CanvesScriptsTable,
                         ::testing::Values(HandlerCase{"pick", false, kBefore, kBefore, false, std::nullopt, 1},
                                           HandlerCase{"pause", false, 0, kBefore, true, std::nullopt, 0},
                                           HandlerCase{"resume", true, 1, kBefore, false, std::nullopt, 0},
                                           HandlerCase{"menu", true, kBefore, kBefore, true, 0, 0},
                                           HandlerCase{"Restart", true, 1, kBefore, true, kLevelScene, 0},
                                           HandlerCase{"next", true, 1, kBefore, true, kLevelScene + 1, 0}),
                         [](const auto& info) { return caseName(info.param); });

// From scene 11 the next index would be 12, which the build does not have, so 0 is expected. The
// script gets no fields here, so next must also work without a panel.
TEST_F(UiTest, CanvesScriptsNextInTheLastSceneGoesToTheMenu) {
    start(kScenes - 1, Json::array({cs::object("Level", {0, 0, 0}, Json::array({cs::component("CanvesScripts")}))}));
    at("/Level").getComponent<CanvesScripts>()->next();
    frames(1);
    EXPECT_EQ(loads, std::vector<int>{0});
}

// [SECTION] coroutine

class StartPanel : public UiTest {
protected:
    void open() {
        start(kLevelScene, Json::array({cs::inactive(cs::object("Panel")),
                                        cs::object("Level", {0, 0, 0},
                                                   Json::array({cs::component("coroutine", {{"panel", "/Panel"}})}))}),
              0.1);
        // Taken after the first frame, in which the panel opens, so the 4 s count from here in
        // scaled time.
        t0 = world.time().time;
    }
    double t0 = 0;
};

TEST_F(StartPanel, ThePanelShowsFromTheFirstFrameFor4Seconds) {
    open();
    EXPECT_TRUE(shown("/Panel"));
    // One frame of 0.1 s short of the end, so together with the next check it pins the closing to
    // a single frame.
    runUntil(t0 + 3.9, 0.1);
    EXPECT_TRUE(shown("/Panel"));
    runUntil(t0 + 4.0, 0.1);
    EXPECT_FALSE(shown("/Panel"));
}

TEST_F(StartPanel, APauseStretchesThePanelsTime) {
    open();
    runUntil(t0 + 2, 0.1);
    world.setTimeScale(0);
    // Counted frames, not runUntil, which would never return while scaled time stands still. With
    // the 2 s already run this makes 5 s, so a wait on real time would have closed the panel.
    frames(30, 0.1);  // 3 s of real time, paused
    EXPECT_TRUE(shown("/Panel"));
    world.setTimeScale(1);
    runUntil(t0 + 3.9, 0.1);
    EXPECT_TRUE(shown("/Panel"));
    runUntil(t0 + 4.0, 0.1);
    EXPECT_FALSE(shown("/Panel"));
}

// [SECTION] blink

class Blink : public UiTest {
protected:
    void open() {
        // Both objects name this one material file, which makes Other the witness for changes that
        // leak into the shared material.
        assets.write("materials/sign.json", R"({"color": [1, 0, 0, 1], "mainTexture": "textures/lock.png"})");
        auto renderer = cs::component("MeshRenderer", {{"mesh", "primitive:box"}, {"materials", {"materials/sign.json"}}});
        start(kLevelScene,
              Json::array({cs::object("Sign", {0, 0, 0},
                                      Json::array({renderer, cs::component("blink", {{"a", "textures/button.png"},
                                                                                      {"b", "textures/checker.png"},
                                                                                      {"c", "textures/lock.png"}})})),
                           cs::object("Other", {0, 0, 0}, Json::array({renderer}))}),
              0.05);
        t0 = world.time().time;
    }
    // Returns a reference, not a copy, so that tests can compare addresses to tell a shared
    // material from an own one.
    const eng::Material& material(const std::string& path) { return *at(path).getComponent<eng::MeshRenderer>()->materials.at(0); }
    std::string picture(const std::string& path = "/Sign") { return material(path).mainTexture->path; }
    double t0 = 0;
};

TEST_F(Blink, ThreePicturesCycleEveryQuarterSecond) {
    open();
    struct Sample {
        double at;
        const char* picture;
    };
    // The material's own picture until 0.25 s; then a, b, c, a.
    for (Sample s : {Sample{0.2, "textures/lock.png"}, Sample{0.25, "textures/button.png"}, Sample{0.45, "textures/button.png"},
                     Sample{0.5, "textures/checker.png"}, Sample{0.75, "textures/lock.png"}, Sample{1.0, "textures/button.png"},
                     Sample{1.25, "textures/checker.png"}}) {
        // Time only runs forward here, so the samples must stay in ascending order.
        runUntil(t0 + s.at, 0.05);
        EXPECT_EQ(picture(), s.picture) << "at " << s.at;
    }
    EXPECT_EQ(material("/Sign").color, (eng::Color{1, 0, 0, 1})) << "the own material is a copy of the one it had";
    EXPECT_EQ(picture("/Other"), "textures/lock.png") << "an object sharing the material does not flash";
}

TEST_F(Blink, APauseHoldsThePicture) {
    open();
    runUntil(t0 + 0.3, 0.05);
    world.setTimeScale(0);
    // One second of real time: a cycle that ignored the pause would stand at 1.3 s and show
    // checker.png.
    frames(20, 0.05);
    EXPECT_EQ(picture(), "textures/button.png");
    world.setTimeScale(1);
    runUntil(t0 + 0.5, 0.05);
    EXPECT_EQ(picture(), "textures/checker.png");
}

TEST_F(Blink, RemovingTheComponentGivesTheRendererItsMaterialBack) {
    open();
    runUntil(t0 + 0.3, 0.05);
    const eng::Material* shared = &material("/Other");
    // Without this the last check would pass even if blink had never swapped the material.
    ASSERT_NE(&material("/Sign"), shared);
    world.destroy(*at("/Sign").getComponent<blink>());
    frames(1, 0.05);
    EXPECT_EQ(&material("/Sign"), shared);
}

TEST_F(Blink, ACopyOfAFlashingObjectFlashesOnAMaterialOfItsOwn) {
    open();
    runUntil(t0 + 0.3, 0.05);
    // Copied in mid-cycle, while the renderer holds the flashing material instead of the shared
    // one.
    eng::GameObject& copy = world.instantiate(at("/Sign"), {5, 0, 0}, {});
    copy.setName("Copy");
    world.destroy(at("/Sign"));
    frames(1, 0.05);
    // The copy has now run its first frame, so t1 serves it as t0 serves the original.
    double t1 = world.time().time;
    runUntil(t1 + 0.3, 0.05);
    // On the original's clock this is about 0.65 s, which would show checker.png; button.png
    // proves a fresh start.
    EXPECT_EQ(picture("/Copy"), "textures/button.png") << "the copy starts its own cycle";
    EXPECT_EQ(material("/Copy").color, (eng::Color{1, 0, 0, 1}));
    EXPECT_NE(&material("/Copy"), &material("/Other"));
}

}  // namespace
