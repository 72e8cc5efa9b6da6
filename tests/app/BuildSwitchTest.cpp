// Moving between builds at run time: the link table (the program's own links, web links,
// refused ones), BuildSwitch on a fixture asset folder (the other build's store and scene
// list, the way back when its scene does not load), and end to end through convoy-sim: the
// chooser starting each game, and each game's More-games button returning to the chooser.
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/shared/AppSetup.h"
#include "app/shared/BuildSwitch.h"
#include "platform/core/PrefStore.h"
#include "platform/core/World.h"
#include "state/GameBuilds.h"
#include "support/EngineFixture.h"
#include "support/ScopedEnv.h"
#include "support/SimProcess.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One row of the link table. A link is judged twice, once for its kind and once for the build it
// resolves to.
struct LinkCase {
    const char* url;
    app::LinkKind kind;
    // Null where no build opens, as for web and refused links; linkedBuild must then return no
    // value.
    const char* build;  // the build an internal link opens
};

TEST(Links, InternalWebAndRefused) {
    using K = app::LinkKind;
    // The refused rows are mostly near misses of accepted ones: the chooser spelt as a game, a
    // game without its build/ part, a game with more path after it, a web address with no host or
    // with a line break inside. Matching by prefix alone would let several of them through.
    const LinkCase cases[] = {
        {"convoy:hub", K::Internal, "hub"},
        {"convoy:build/rally", K::Internal, "rally"},
        {"convoy:build/campaign", K::Internal, "campaign"},
        {"convoy:build/physics-demo", K::Refused, nullptr},  // a build, but no game
        {"convoy:build/hub", K::Refused, nullptr},
        {"convoy:build/", K::Refused, nullptr},
        {"convoy:build/rally/../x", K::Refused, nullptr},
        {"convoy:rally", K::Refused, nullptr},
        {"https://store.example.com/developer/convoy-games", K::Web, nullptr},
        {"http://example.com", K::Web, nullptr},
        {"https://", K::Refused, nullptr},
        {"https://example.com/\n--new-window", K::Refused, nullptr},
        {"file:///etc/passwd", K::Refused, nullptr},
        {"javascript:alert(1)", K::Refused, nullptr},
        {"; rm -rf ~", K::Refused, nullptr},
        {"", K::Refused, nullptr},
    };
    for (const LinkCase& c : cases) {
        // classifyLink and linkedBuild are separate functions, so each row holds them to the same
        // answer: an internal link must also resolve to its build, and the other kinds to none.
        EXPECT_EQ(app::classifyLink(c.url), c.kind) << c.url;
        auto build = state::linkedBuild(c.url);
        EXPECT_EQ(build.value_or(""), c.build ? c.build : "") << c.url;
    }
    // The two directions must agree: whatever buildLink writes for a game, linkedBuild reads back
    // as that game. The chooser has its own form, without build/.
    for (const char* game : state::games) EXPECT_EQ(state::linkedBuild(state::buildLink(game)), game);
    EXPECT_EQ(state::buildLink("hub"), "convoy:hub");
}

// A fixture asset folder with the chooser and one game, each a scene list of one scene.
class Switch : public ::testing::Test {
protected:
    // XDG_DATA_HOME has to point into the temporary folder before the body opens a store,
    // otherwise the tests would work on the user's own progress.
    Switch() : home("XDG_DATA_HOME", data.path().c_str()) {
        eng::Log::setStderr(false);
        // physics-demo gets files like the others, so that when it is refused the reason is that
        // it is no game. The absent cargo covers the opposite case, a game without files.
        for (const char* b : {"hub", "rally", "physics-demo"}) {
            assets.write(std::string("builds/") + b + ".json",
                         json{{"name", b}, {"scenes", {{{"index", 0}, {"name", std::string(b) + "-menu"},
                                                        {"file", std::string("scenes/") + b + ".json"}}}}}
                             .dump());
            // Every scene holds the same object, so finding /Thing shows that a scene is up; which
            // one it is has to be told from the scene or build name.
            assets.write(std::string("scenes/") + b + ".json", R"({"objects": [{"name": "Thing"}]})");
        }
        prefs = app::openPrefs("", "hub");
        eng::WorldConfig cfg;
        cfg.assetRoot = assets.path();
        // The world gets a plain pointer while the fixture keeps ownership, so a switch that
        // replaces the store must also point the world at the new one.
        cfg.prefs = prefs.get();
        world = std::make_unique<eng::World>(cfg);
        std::vector<std::string> errors;
        world->setBuild(eng::Build::load(assets.path(), "hub", errors));
        EXPECT_TRUE(world->loadSceneNow(0).empty());
    }
    // The world goes first, while the store it points to still exists.
    ~Switch() override { world.reset(); }

    // The order matters: members are initialised as declared, and home takes its value from
    // data.path().
    test::TempDir assets, data;
    test::ScopedEnv home;
    eng::LogCapture log;
    std::unique_ptr<eng::PrefStore> prefs;
    std::unique_ptr<eng::World> world;
};

// Goes from the chooser to the rally and back, with one shared key and one progress key set
// beforehand to tell the two sorts of storage apart.
TEST_F(Switch, TheOtherBuildComesWithItsOwnStoreAndTheOldOneIsSaved) {
    app::BuildSwitch builds(assets.path(), "");
    std::vector<std::string> switched;
    // Collects the names in order, so the last check also shows that the first apply, with nothing
    // pending, announced no switch.
    builds.onSwitched = [&](const std::string& name, eng::PrefStore&) { switched.push_back(name); };
    prefs->setString("lastGame", "rally");
    prefs->setInt("hubOnly", 4);
    EXPECT_FALSE(builds.apply(*world, prefs)) << "nothing asked for";
    // Taking a link only leaves a request pending; the world changes in apply, which reports
    // whether there was one to carry out.
    EXPECT_TRUE(builds.takeLink("convoy:build/rally"));
    EXPECT_TRUE(builds.pending());
    EXPECT_TRUE(builds.apply(*world, prefs));
    EXPECT_EQ(world->build().name, "rally");
    EXPECT_EQ(world->sceneName(), "rally-menu");
    EXPECT_EQ(world->sceneIndex(), 0);
    // apply takes the owning pointer by reference and puts the new store in it, so the fixture and
    // the world must now see the same object.
    EXPECT_EQ(&world->prefs(), prefs.get());
    EXPECT_EQ(prefs->path(), state::progressStorePath("rally"));
    EXPECT_EQ(prefs->getString("lastGame"), "rally") << "a settings key, shared by every build";
    EXPECT_EQ(prefs->getInt("hubOnly", -1), -1) << "progress stays in its own build's store";
    bool saved = false;
    // Reads the file itself, since the chooser's store object has been replaced by now and only
    // what reached the disk can prove the save.
    for (auto& [k, v] : eng::PrefStore::readFile(state::progressStorePath("hub"))) saved = saved || k == "hubOnly";
    EXPECT_TRUE(saved) << "the chooser's store was saved when it closed";
    EXPECT_TRUE(builds.takeLink("convoy:hub"));
    builds.apply(*world, prefs);
    EXPECT_EQ(world->build().name, "hub");
    // The 4 set at the start was absent (-1) in the rally and is back once the chooser's store is
    // opened again.
    EXPECT_EQ(prefs->getInt("hubOnly", -1), 4);
    EXPECT_EQ(switched, (std::vector<std::string>{"rally", "hub"}));
}

TEST_F(Switch, WhatTheBuildKeptAcrossItsLoadsGoesWithIt) {
    world->keepAcrossLoads(world->createObject("Kept"));
    world->loadScene(0);
    // loadScene only asks for the load, so a frame has to run before the result can be checked.
    world->frame(1.0 / 60);
    // Without this check the object's absence after the switch would prove nothing, as an ordinary
    // load might already have removed it.
    ASSERT_NE(world->findPath("/Kept"), nullptr) << "kept across the build's own loads";
    app::BuildSwitch builds(assets.path(), "");
    ASSERT_TRUE(builds.request("rally"));
    builds.apply(*world, prefs);
    EXPECT_EQ(world->findPath("/Kept"), nullptr);
    EXPECT_NE(world->findPath("/Thing"), nullptr) << "the rally's scene";
}

TEST_F(Switch, LinksToNoGameOrToAnAbsentOneAreRefused) {
    app::BuildSwitch builds(assets.path(), "");
    // The result tells whether the link was one of the program's own, not whether it led anywhere:
    // false here, true for the internal link below that names no game.
    EXPECT_FALSE(builds.takeLink("https://store.example.com/x")) << "left to the browser";
    EXPECT_TRUE(builds.takeLink("convoy:build/physics-demo")) << "an internal link is taken, and goes nowhere";
    EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "names no game"));
    EXPECT_FALSE(builds.request("physics-demo"));
    EXPECT_FALSE(builds.request("cargo")) << "a game, but not in this asset folder";
    EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "build cargo is not in"));
    // A refusal must leave no request behind, or the next apply would act on it.
    EXPECT_FALSE(builds.pending());
    EXPECT_FALSE(builds.apply(*world, prefs));
    EXPECT_EQ(world->build().name, "hub");
}

TEST_F(Switch, ABuildWhoseSceneDoesNotLoadLeadsBackToTheBuildLeft) {
    // Only the scene is spoilt, by a component class that does not exist. The build list stays
    // valid, so the request is accepted and the failure first shows inside apply.
    assets.write("scenes/rally.json", R"({"objects": [{"name": "Broken", "components": [{"type": "NoSuchClass"}]}]})");
    app::BuildSwitch builds(assets.path(), "");
    ASSERT_TRUE(builds.request("rally"));
    builds.apply(*world, prefs);
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, "NoSuchClass"));
    EXPECT_EQ(world->build().name, "hub");
    EXPECT_EQ(world->sceneName(), "hub-menu");
    EXPECT_NE(world->findPath("/Thing"), nullptr);
    // The way back covers the store as well as the scene; otherwise the chooser would go on
    // writing into the rally's progress.
    EXPECT_EQ(prefs->path(), state::progressStorePath("hub"));
}

TEST_F(Switch, ARunWithOneStoreKeepsIt) {
    // A store path given here replaces the store per build. The pointer comparison below shows
    // that the very same object stays in use, not a second one opened on the same file.
    app::BuildSwitch builds(assets.path(), (data.path() / "one.sqlite3").string());
    eng::PrefStore* before = prefs.get();
    ASSERT_TRUE(builds.request("rally"));
    builds.apply(*world, prefs);
    EXPECT_EQ(world->build().name, "rally");
    EXPECT_EQ(prefs.get(), before);
    EXPECT_EQ(&world->prefs(), before);
}

// [SECTION] End to end

class SimSwitch : public ::testing::Test {
protected:
    // Runs convoy-sim in the test's folder with a fixed step of 0.04 s, so 0.6 s is about 15
    // frames. Calls within one test share that folder, which lets a later run find the store an
    // earlier one left.
    test::SimRun sim(const json& timeline, std::vector<std::string> args) {
        fs::path file = dir.path() / "timeline.json";
        std::ofstream(file) << timeline.dump();
        for (const char* a : {"--timeline", file.c_str(), "--dt", "0.04", "--trace", "-"}) args.push_back(a);
        return test::runSim(dir.path(), args);
    }
    // Each switch in the trace: the build named, and the scene that came up.
    static std::vector<std::pair<std::string, std::string>> switches(const test::SimRun& r) {
        std::vector<std::pair<std::string, std::string>> out;
        auto ev = r.events();
        for (std::size_t i = 0; i < ev.size(); ++i) {
            if (ev[i]["kind"] != "build") continue;
            std::string scene;
            // Looks ahead for the first scene with index 0 after the switch. If none came up the
            // name stays empty, and the comparison with the expected pair fails.
            for (std::size_t j = i + 1; j < ev.size() && scene.empty(); ++j)
                if (ev[j]["kind"] == "scene" && ev[j]["index"] == 0) scene = ev[j]["name"];
            out.emplace_back(ev[i]["name"], scene);
        }
        return out;
    }
    // Takes the expected name from the installed build file, so renaming a game's first scene
    // needs no change here.
    static std::string firstScene(const std::string& build) {
        std::ifstream in(fs::path(CONVOY_DEFAULT_ASSET_DIR) / "builds" / (build + ".json"));
        return json::parse(in)["scenes"][0]["name"];
    }
    test::TempDir dir;
};

TEST_F(SimSwitch, TheChooserStartsEachGameOnItsFirstScene) {
    for (const char* game : state::games) {
        // The cards are named after their builds, so the game's name completes the object path.
        test::SimRun r = sim(json::array({{{"at", 0.2}, {"do", "press"}, {"object", std::string("/Canvas/Cards/") + game}}}),
                             {"--build", "hub", "--seconds", "0.6"});
        ASSERT_EQ(r.code, 0) << game << r.err;
        EXPECT_EQ(switches(r), (std::vector<std::pair<std::string, std::string>>{{game, firstScene(game)}})) << game;
        bool stored = false;
        for (auto& p : r.ofKind("pref")) stored = stored || (p["key"] == "lastGame" && p["value"] == game);
        EXPECT_TRUE(stored) << game;
    }
}

TEST_F(SimSwitch, KeysChooseTheGameAndTheLastOneIsPreselectedNextTime) {
    // Right is pressed and released once, which moves the choice one card on from where a new
    // store starts it, to missions.
    json keys = json::array({{{"at", 0.1}, {"do", "key"}, {"key", "Right"}, {"held", true}},
                             {{"at", 0.2}, {"do", "key"}, {"key", "Right"}, {"held", false}},
                             {{"at", 0.3}, {"do", "key"}, {"key", "Return"}, {"held", true}}});
    test::SimRun r = sim(keys, {"--build", "hub", "--seconds", "0.6"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(switches(r), (std::vector<std::pair<std::string, std::string>>{{"missions", "MainMenu"}}));
    // The same store next time: Enter alone starts the game chosen last.
    json enter = json::array({{{"at", 0.3}, {"do", "key"}, {"key", "Return"}, {"held", true}}});
    // No arrow key this time, so missions can only come from the stored choice.
    r = sim(enter, {"--build", "hub", "--seconds", "0.6"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(switches(r), (std::vector<std::pair<std::string, std::string>>{{"missions", "MainMenu"}}));
}

TEST_F(SimSwitch, OnTheUsersStoresTheChooserShowsAGamesProgressAndTheGamePlaysOnItsOwnStore) {
    test::TempDir data;
    {
        test::ScopedEnv home("XDG_DATA_HOME", data.path().c_str());
        eng::PrefStore rally(state::progressStorePath("rally"));
        rally.setInt("count", 3);
    }
    fs::path file = dir.path() / "timeline.json";
    std::ofstream(file) << json::array({{{"at", 0.2}, {"do", "press"}, {"object", "/Canvas/Cards/rally"}}}).dump();
    // Does not go through sim(), because this run needs a data home of its own and the --value
    // readings.
    test::SimRun r = test::runSimWithDataHome(
        dir.path(), data.path(),
        {"--build", "hub", "--seconds", "0.6", "--dt", "0.04", "--timeline", file.string(), "--trace", "-", "--value",
         "/Canvas/Cards/rally/Progress:Text.text", "--value", "/Canvas/Cards/race/Progress:Text.text"});
    ASSERT_EQ(r.code, 0) << r.err;
    auto values = r.ofKind("value");
    ASSERT_GE(values.size(), 2u) << r.out;
    // The values come in the order of the options, rally first. Its count of 3 means four open
    // levels, the first being open from the start; race has no store and shows just that one.
    EXPECT_EQ(values[0]["value"], "Levels open: 4 of 10");
    EXPECT_EQ(values[1]["value"], "Levels open: 1 of 4");
    EXPECT_EQ(switches(r), (std::vector<std::pair<std::string, std::string>>{{"rally", "MainMenu"}}));
    auto end = r.ofKind("end");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0]["prefs"]["count"], 3) << "the rally's own store";
    EXPECT_EQ(end[0]["prefs"]["lastGame"], "rally") << "the shared settings";
    EXPECT_FALSE(fs::exists(data.path() / "convoy" / "progress-race.sqlite3")) << "the chooser only reads";
}

struct MoreCase {
    const char* build;
    json press;  // the timeline action on the menu's More-games button
};

TEST_F(SimSwitch, EveryGamesMoreGamesButtonReturnsToTheChooser) {
    // Presses a button by the handler it is bound to, so the test does not depend on where each
    // menu keeps it.
    auto binding = [](const char* b) { return json{{"do", "press"}, {"binding", b}}; };
    const MoreCase cases[] = {
        // The campaign's menu draws in the immediate-mode GUI: its More-games button's centre.
        {"campaign", json{{"do", "click"}, {"x", 160}, {"y", 342}}},
        {"missions", binding("Main_menu.more")},
        {"rally", binding("MainMenu.More")},
        {"cargo", binding("GameMenu.More")},
        {"rescue", binding("Mainmainu.More")},
        {"garage", binding("main_menu.more")},
        {"race", binding("MainMenu.More")},
    };
    for (const MoreCase& c : cases) {
        json press = c.press;
        // Leaves half a second, about 12 frames, for the switch and the chooser's scene before the
        // run ends at 6 s.
        press["at"] = 5.5;  // after the menus' loading panels
        test::SimRun r = sim(json::array({press}), {"--build", c.build, "--seconds", "6"});
        ASSERT_EQ(r.code, 0) << c.build << r.err;
        EXPECT_EQ(switches(r), (std::vector<std::pair<std::string, std::string>>{{"hub", "Chooser"}})) << c.build;
    }
}

}  // namespace
