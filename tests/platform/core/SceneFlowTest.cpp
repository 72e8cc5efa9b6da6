// Scene loads through a build's scene list.
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "support/TestComponents.h"

using namespace eng;
using test::journal;

namespace {

// Runs scene changes through a three-scene build written into the test's asset folder, whose last
// scene names a component class that is not registered. Loader turns a test's call into load
// requests, and one scene also uses it to mark its object as kept. Recorder components write
// labelled events to the shared journal, while the fixture lists completed loads, so a test can
// compare what ended, what survived and what started. Requested loads need a call to frames()
// before their result can be checked; loadSceneNow sets up the starting scene without one.
class Loader : public Component {
    CONVOY_COMPONENT(Loader)
public:
    int target = 1;
    bool keep = false;
    void load() {
        // Asking for scene 0 first makes the rule visible: if the first request won, Menu would
        // load a second time and the list of loads would read 0 Menu, 0 Menu.
        world().loadScene(0);
        world().loadScene(target);  // the frame's last request wins
        journal().push_back("after request");
    }

private:
    void onCreated() override {
        // The flag comes from the scene file, so the kept Manager shows that field values are in
        // place before onCreated runs.
        if (keep) world().keepAcrossLoads(gameObject());
    }
};

}  // namespace

CONVOY_REGISTER(Loader) {
    c.field("target", &Loader::target);
    c.field("keep", &Loader::keep);
    c.op("load", &Loader::load);
}

class SceneFlow : public test::EngineTest {
protected:
    SceneFlow() {
        assets.write("builds/t.json", R"({"name": "t", "scenes": [
            {"index": 0, "name": "Menu", "file": "scenes/menu.json"},
            {"index": 1, "name": "Level", "file": "scenes/level.json"},
            {"index": 2, "name": "Broken", "file": "scenes/broken.json"}]})");
        // Both objects carry a Loader but only Manager sets keep, so a single load shows one
        // object surviving and the other destroyed.
        assets.write("scenes/menu.json", R"({"objects": [
            {"name": "Manager", "components": [{"type": "Loader", "fields": {"keep": true}},
                                                {"type": "Recorder", "fields": {"label": "manager"}}]},
            {"name": "Menu", "components": [{"type": "Loader"}, {"type": "Recorder", "fields": {"label": "menu"}}]}]})");
        assets.write("scenes/level.json", R"({"objects": [
            {"name": "Level", "components": [{"type": "Recorder", "fields": {"label": "level"}}]}]})");
        assets.write("scenes/broken.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
        std::vector<std::string> errors;
        world.setBuild(Build::load(assets.path(), "t", errors));
        // The build loads without errors although scene 2 cannot be created: its unknown component
        // is reported only when that scene is loaded or checkBuild runs.
        EXPECT_TRUE(errors.empty()) << test::joined(errors);
        world.onSceneLoaded = [this](int i, const std::string& n) { loads.push_back(std::to_string(i) + " " + n); };
        // The journal is reached through a free function, not owned by the fixture, so entries
        // from an earlier test have to be cleared here.
        journal().clear();
    }
    std::vector<std::string> loads;
};

TEST_F(SceneFlow, ALoadTakesEffectAtTheEndOfTheFrameAndKeptObjectsCarryOn) {
    ASSERT_TRUE(world.loadSceneNow(0).empty());
    frames(2);
    // These handles are taken before the load and turn false once their object is destroyed, which
    // a fresh lookup by path could not tell apart from a replacement.
    Ref<GameObject> manager(world.findPath("/Manager"));
    Ref<GameObject> menu(world.findPath("/Menu"));
    journal().clear();
    test::Holder::staticCount = 5;
    world.setTimeScale(0.5f);
    world.findPath("/Menu")->getComponent<Loader>()->load();
    EXPECT_EQ(journal(), (std::vector<std::string>{"after request"})) << "steps after a load request still run";
    EXPECT_TRUE(menu);
    frames(1);
    EXPECT_FALSE(menu) << "the old scene is gone";
    EXPECT_TRUE(manager) << "a kept object survives the load";
    EXPECT_EQ(world.sceneIndex(), 1);
    EXPECT_EQ(world.sceneName(), "Level");
    // Menu appears once, from loadSceneNow, so the request for scene 0 inside load() had no
    // effect.
    EXPECT_EQ(loads, (std::vector<std::string>{"0 Menu", "1 Level"}));
    EXPECT_EQ(test::Holder::staticCount, 5) << "class-level values outlive scene loads";
    EXPECT_FLOAT_EQ(world.time().timeScale, 0.5f) << "the time scale outlives scene loads";
    auto j = journal();
    EXPECT_NE(std::find(j.begin(), j.end(), "menu:destroyed"), j.end());
    EXPECT_EQ(std::find(j.begin(), j.end(), "level:start"), j.end()) << "the new scene starts in the next frame";
    EXPECT_EQ(std::count(j.begin(), j.end(), "manager:destroyed"), 0);
    // Emptying the journal ties the level:start found below to the next frame, and limits the
    // manager:start count to that frame too.
    journal().clear();
    frames(1);
    j = journal();
    EXPECT_NE(std::find(j.begin(), j.end(), "level:start"), j.end());
    EXPECT_EQ(std::count(j.begin(), j.end(), "manager:start"), 0) << "kept objects are not restarted";
}

TEST_F(SceneFlow, ReloadAndLoadByName) {
    ASSERT_TRUE(world.loadSceneNow(1).empty());
    frames(1);
    Ref<GameObject> first(world.findPath("/Level"));
    world.reloadScene();
    frames(1);
    // The old handle is false while the same path finds an object, so a reload builds new objects
    // instead of keeping the old ones.
    EXPECT_FALSE(first);
    EXPECT_NE(world.findPath("/Level"), nullptr);
    world.loadScene("Menu");
    frames(1);
    EXPECT_EQ(world.sceneIndex(), 0);
    world.loadScene("Nowhere");
    frames(1);
    EXPECT_TRUE(logged(LogLevel::Error, "scene \"Nowhere\" is not in build t"));
    EXPECT_EQ(world.sceneIndex(), 0);
}

TEST_F(SceneFlow, ABrokenSceneIsReportedAndTheCurrentSceneStays) {
    ASSERT_TRUE(world.loadSceneNow(1).empty());
    frames(1);
    world.loadScene(2);
    frames(1);
    // Column 52 is the opening quote of "Nope" in the one-line scene text, so changing the spacing
    // of broken.json in the fixture moves it.
    EXPECT_TRUE(logged(LogLevel::Error, "scenes/broken.json:1:52: /X: unknown component class \"Nope\""));
    EXPECT_EQ(world.sceneIndex(), 1);
    EXPECT_NE(world.findPath("/Level"), nullptr);
    // The refused scene leaves no partly built object behind.
    EXPECT_EQ(world.findPath("/X"), nullptr);
}

TEST_F(SceneFlow, CheckBuildReportsEveryBrokenScene) {
    // checkBuild takes only the folder and the build name, and opens the scenes themselves, so it
    // finds the fault that Build::load let through in the fixture.
    auto errors = checkBuild(assets.path(), "t");
    ASSERT_EQ(errors.size(), 1u) << test::joined(errors);
    EXPECT_NE(errors[0].find("scenes/broken.json:1:52: /X"), std::string::npos);
    errors = checkBuild(assets.path(), "missing");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("unknown build \"missing\""), std::string::npos);
}
