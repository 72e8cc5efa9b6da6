// Replays end to end: rally stage 1 (the real scenes, frame loop and physics, headless) run
// under the autopilot and a few inputs of the player, kept as a replay, played again by
// convoy-sim --replay, refused when stale, and raced as a ghost.
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/shared/AppSetup.h"
#include "app/shared/Replay.h"
#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/GuiSystem.h"
#include "platform/render/MeshRenderer.h"
#include "platform/sdk/AdRuntime.h"
#include "state/LevelTarget.h"
#include "state/RunTimes.h"
#include "state/StoredReplays.h"
#include "support/DesktopRun.h"
#include "support/EngineFixture.h"
#include "support/Needs.h"
#include "support/SimProcess.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

json readJson(const fs::path& p) { return json::parse(readAll(p)); }

// The stage's run as convoy-sim plays it: the autopilot drives; `brake` holds the Vertical axis
// back from the start for that many seconds (a slower run), through a timeline written in `dir`.
std::vector<std::string> stageArgs(const fs::path& dir, double brake = 0) {
    std::vector<std::string> a{"--build", "rally", "--scene", "1", "--autopilot", "--seconds", "45"};
    if (brake > 0) {
        fs::path timeline = dir / ("brake-" + std::to_string(brake) + ".json");
        std::ofstream(timeline) << json::array({{{"at", 0}, {"do", "axis"}, {"name", "Vertical"}, {"value", -1}},
                                                {{"at", brake}, {"do", "axis"}, {"name", "Vertical"}, {"value", 0}}})
                                       .dump();
        a.insert(a.end(), {"--timeline", timeline.string()});
    }
    return a;
}

// The stage run in this process by the real frame loop, with a recorder on the world and
// inputs written between frames as devices write them, every frame: the drive axis held back
// for the first two seconds (which slows the run), the hand brake's key, a tilt, and a pad
// plugged in and moved.
struct InProcessRun {
    std::unique_ptr<eng::PrefStore> prefs = std::make_unique<eng::PrefStore>();
    std::unique_ptr<eng::World> world;
    std::unique_ptr<app::ReplayRecorder> recorder;

    InProcessRun(const fs::path& replays, const std::vector<std::string>& storeKeys = {}) {
        eng::Log::setStderr(false);
        for (auto& k : storeKeys) app::writePref(*prefs, k);
        eng::Registry::instance().resetClassValues();
        app::setStatic("Autopilot.enabled=true");
        fs::path root = app::assetRoot("");
        eng::Build build = app::loadBuild(root, "rally", 1);
        world = app::makeWorld(root, *prefs, 1, build);
        sdk::AdRuntime::instance().attach(*world);
        world->setScreenSize({1280, 720});
        recorder = std::make_unique<app::ReplayRecorder>(app::ReplayRecorder::Config{replays, root, "test", 1, true});
        recorder->attach(*world, nullptr);
        EXPECT_TRUE(world->loadSceneNow(1).empty());
    }
    ~InProcessRun() {
        recorder->detach();
        sdk::AdRuntime::instance().detach();
        world.reset();
        eng::Registry::instance().resetClassValues();
        eng::Log::setStderr(true);
    }
    // One frame of `dt` with the inputs of unscaled time t before it.
    void frame(double dt) {
        eng::Input& in = world->input();
        const double t = world->time().unscaledTime;
        in.setDeviceAxis("Vertical", t < 2.0 ? -1.0f : 0.0f);
        in.setKey(eng::Key::Space, t < 1.0);
        in.setAcceleration(eng::Vec3(0, 0, -1));  // a device that writes its state every frame
        eng::PadState pad;
        pad.connected = t > 2.0;
        pad.leftX = t > 3.0 && t < 3.5 ? 0.2f : 0.0f;
        in.setPad(pad);
        recorder->beforeFrame(dt);
        world->frame(dt);
        recorder->afterFrame();
    }
};

class Replays : public ::testing::Test {
protected:
    test::SimRun sim(const std::vector<std::string>& args) { return test::runSim(dir.path(), args); }
    fs::path replays() const { return dir.path() / "replays"; }
    fs::path stageReplay() const { return replays() / "rally" / "1.json"; }
    test::TempDir dir;
};

}  // namespace

// The stage's best run is kept, and its replay reaches the same completion in the same frame,
// whether the run's frames all lasted the same or not.
TEST_F(Replays, AReplayReachesTheRecordedCompletionInTheSameFrame) {
    struct Case {
        const char* name;
        bool varying;  // recorded in this process with deltas that change from frame to frame
    };
    for (const Case& c : {Case{"convoy-sim at a fixed delta", false}, Case{"varying deltas", true}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(replays());
        fs::remove(dir.path() / "prefs.sqlite3");
        if (c.varying) {
            InProcessRun run(replays());
            const double deltas[] = {1.0 / 60, 1.0 / 45, 1.0 / 90, 0.031, 1.0 / 144};
            for (int i = 0; i < 60 * 45 && run.recorder->lastWritten().empty(); ++i) run.frame(deltas[i % 5]);
        } else {
            auto args = stageArgs(dir.path());
            args.insert(args.end(), {"--replays", replays().string()});
            test::SimRun r = sim(args);
            ASSERT_EQ(r.code, 0) << r.err;
        }
        ASSERT_TRUE(fs::exists(stageReplay()));
        json rec = readJson(stageReplay());
        EXPECT_EQ(rec["format"], app::kReplayFormat);
        EXPECT_EQ(rec["build"], "rally");
        EXPECT_EQ(rec["level"], 1);
        const long long frame = rec["completion"]["frame"];
        EXPECT_EQ(rec["deltas"].size(), static_cast<std::size_t>(frame));
        EXPECT_GT(rec["trajectory"].size(), 100u) << "ten samples a second";
        if (c.varying) {
            std::set<double> ds(rec["deltas"].begin(), rec["deltas"].end());
            EXPECT_EQ(ds.size(), 5u) << "every frame's own delta";
            EXPECT_FALSE(rec["inputs"].empty());
        }

        test::SimRun r = sim({"--replay", stageReplay().string(), "--trace", "-"});
        ASSERT_EQ(r.code, 0) << r.out << r.err;
        auto ev = r.ofKind("replay");
        ASSERT_EQ(ev.size(), 1u);
        EXPECT_EQ(ev[0]["completionFrame"], frame);
        EXPECT_EQ(ev[0]["completionTime"], rec["completion"]["time"]);
        EXPECT_EQ(ev[0]["same"], true);
        EXPECT_TRUE(fs::exists(stageReplay())) << "a replay played stays";
    }
}

// Only a run faster than the level's best replaces its replay; convoy-sim without --replays
// writes none (and reads no ghost).
TEST_F(Replays, OnlyTheBestRunIsKeptAndOnlyWhenAsked) {
    auto withReplays = [&](std::vector<std::string> a) {
        a.insert(a.end(), {"--replays", replays().string()});
        return a;
    };
    ASSERT_EQ(sim(withReplays(stageArgs(dir.path(), 2.0))).code, 0);
    ASSERT_TRUE(fs::exists(stageReplay()));
    const std::string slow = readAll(stageReplay());

    ASSERT_EQ(sim(withReplays(stageArgs(dir.path(), 4.0))).code, 0);
    EXPECT_TRUE(readAll(stageReplay()) == slow) << "a slower run keeps the old replay";

    ASSERT_EQ(sim(withReplays(stageArgs(dir.path()))).code, 0);
    const std::string fast = readAll(stageReplay());
    EXPECT_TRUE(fast != slow) << "a faster run replaces it";
    EXPECT_LT(json::parse(fast)["completion"]["time"].get<double>(), json::parse(slow)["completion"]["time"].get<double>());

    // On the player's own stores too, a run without --replays writes nothing anywhere.
    fs::path home = dir.path() / "home";
    test::SimRun r = test::runSimWithDataHome(dir.path(), home, stageArgs(dir.path()));
    ASSERT_EQ(r.code, 0) << r.err;
    for (auto& e : fs::recursive_directory_iterator(home))
        EXPECT_EQ(e.path().string().find("replay"), std::string::npos) << e.path();
    EXPECT_TRUE(readAll(stageReplay()) == fast);
}

// A replay whose format this program does not know, or whose scene changed, is refused with
// the reason, and set aside, not deleted.
TEST_F(Replays, AStaleReplayIsRefusedAndKeptAside) {
    // An asset folder of links to the shipped one, with rally's scenes copied so that one can change.
    fs::path assets = dir.path() / "assets";
    fs::path shipped = app::assetRoot("");
    fs::create_directories(assets / "scenes");
    for (auto& e : fs::directory_iterator(shipped))
        if (e.path().filename() != "scenes") fs::create_directory_symlink(fs::absolute(e.path()), assets / e.path().filename());
    for (auto& e : fs::directory_iterator(shipped / "scenes"))
        if (e.path().filename() != "rally") fs::create_directory_symlink(fs::absolute(e.path()), assets / "scenes" / e.path().filename());
    fs::copy(shipped / "scenes" / "rally", assets / "scenes" / "rally", fs::copy_options::recursive);

    auto args = stageArgs(dir.path());
    args.insert(args.end(), {"--replays", replays().string(), "--assets", assets.string()});
    ASSERT_EQ(sim(args).code, 0);
    ASSERT_TRUE(fs::exists(stageReplay()));
    const std::string recorded = readAll(stageReplay());
    json rec = json::parse(recorded);
    std::string sceneFile;
    for (auto& f : rec["files"])
        if (f.get<std::string>().find("scenes/rally/") == 0) sceneFile = f;
    ASSERT_FALSE(sceneFile.empty()) << rec["files"].dump();

    struct Case {
        const char* name;
        std::function<void()> spoil, mend;
        const char* says;
    };
    const std::string scene = readAll(assets / sceneFile);
    std::vector<Case> cases{
        {"unknown format version",
         [&] {
             json j = rec;
             j["format"] = 99;
             std::ofstream(stageReplay()) << j.dump();
         },
         [] {}, "format version 99 is unknown"},
        {"the scene changed since",
         [&] {
             std::ofstream(stageReplay()) << recorded;
             // A designer moves an object: the first position in the scene, 1 m along x.
             auto doc = nlohmann::ordered_json::parse(scene);
             std::function<bool(nlohmann::ordered_json&)> move = [&](nlohmann::ordered_json& j) {
                 if (j.is_object()) {
                     if (auto it = j.find("position"); it != j.end() && it->is_array() && it->size() == 3) {
                         (*it)[0] = (*it)[0].get<double>() + 1.0;
                         return true;
                     }
                     for (auto& [k, v] : j.items())
                         if (move(v)) return true;
                 } else if (j.is_array()) {
                     for (auto& v : j)
                         if (move(v)) return true;
                 }
                 return false;
             };
             ASSERT_TRUE(move(doc));
             std::string moved = doc.dump(1);
             std::ofstream(assets / sceneFile) << moved;
         },
         [&] { std::ofstream(assets / sceneFile) << scene; }, "has changed since the replay was recorded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        const std::string spoilt = readAll(stageReplay());
        test::SimRun r = sim({"--replay", stageReplay().string(), "--assets", assets.string()});
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("refused"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(stageReplay()));
        fs::path aside = stageReplay();
        aside += ".refused";
        ASSERT_TRUE(fs::exists(aside)) << r.err;
        EXPECT_TRUE(readAll(aside) == spoilt) << "kept as it was";
        fs::remove(aside);
        c.mend();
    }
    // Mended, it plays again.
    std::ofstream(stageReplay()) << recorded;
    EXPECT_EQ(sim({"--replay", stageReplay().string(), "--assets", assets.string()}).code, 0);
}

// The next run of the stage shows the best run's ghost: a bare translucent copy of the car's
// meshes named "Ghost", where the best run's car was at the same time.
TEST_F(Replays, TheGhostDrivesWhereTheBestRunsCarWas) {
    {
        InProcessRun best(replays());
        for (int i = 0; i < 60 * 45 && best.recorder->lastWritten().empty(); ++i) best.frame(1.0 / 60);
        ASSERT_FALSE(best.recorder->lastWritten().empty());
    }
    std::string error;
    bool aside = false;
    auto rec = app::loadReplay(stageReplay(), app::assetRoot(""), error, aside);
    ASSERT_TRUE(rec) << error;

    InProcessRun next(replays());  // the same inputs and deltas: the same run
    eng::World* w = next.world.get();
    double far = 0;
    int compared = 0;
    for (int i = 0; i < 60 * 15; ++i) {
        next.frame(1.0 / 60);
        eng::GameObject* g = w->find("Ghost");
        if (i == 0) continue;  // made once the car is there
        ASSERT_TRUE(g) << "frame " << i;
        ASSERT_EQ(g, next.recorder->ghost());
        if (i == 1) {
            EXPECT_NE(g->tag(), "Player");
            std::vector<eng::GameObject*> all{g};
            int renderers = 0;
            for (std::size_t k = 0; k < all.size(); ++k) {
                for (auto* c : all[k]->children()) all.push_back(c);
                for (auto& comp : all[k]->components()) {
                    EXPECT_TRUE(comp->className() == "MeshRenderer") << comp->className() << " on " << all[k]->path();
                    if (auto* mr = dynamic_cast<eng::MeshRenderer*>(comp.get())) {
                        ++renderers;
                        for (auto* m : mr->materials) EXPECT_LT(m->color.a, 1.0f);
                    }
                }
            }
            EXPECT_GT(renderers, 1) << "the body and the wheels";
        }
        const double t = w->time().time;
        auto pose = rec->poseAt(t);
        ASSERT_TRUE(pose);
        EXPECT_LT(glm::length(g->transform().position() - pose->position), 1e-4) << "t " << t;
        eng::GameObject* car = state::findPlayer(*w);
        ASSERT_TRUE(car);
        far = std::max(far, static_cast<double>(glm::length(car->transform().position() - g->transform().position())));
        ++compared;
    }
    EXPECT_GT(compared, 800);
    EXPECT_LT(far, 0.5) << "the same run: the car and its ghost keep together (within the samples' interpolation)";
    EXPECT_GT(glm::length(rec->trajectory.back().position - rec->trajectory.front().position), 50) << "the car drove";
}

// The settings window's HUD page switches ghosts off (the "ghosts" key), and then a level
// shows none.
TEST_F(Replays, TheSettingsSwitchTurnsTheGhostOff) {
    {
        InProcessRun best(replays());
        for (int i = 0; i < 60 * 45 && best.recorder->lastWritten().empty(); ++i) best.frame(1.0 / 60);
        ASSERT_FALSE(best.recorder->lastWritten().empty());
    }
    const std::string window = "/Canvas/SettingsWindow";
    fs::path timeline = dir.path() / "switch.json";
    std::ofstream(timeline) << json::array({{{"at", 0.5}, {"do", "call"}, {"object", window}, {"component", "SettingsWindow"},
                                             {"op", "Open"}},
                                            {{"at", 1.0}, {"do", "press"}, {"object", window + "/Box/Tabs/HUD"}},
                                            {{"at", 1.5}, {"do", "press"}, {"object", window + "/Box/HUD/Ghosts"}}})
                                   .dump();
    test::SimRun r = sim({"--build", "rally", "--scene", "1", "--seconds", "2", "--timeline", timeline.string(), "--trace",
                          "-", "--value", window + "/Box/HUD/Ghosts/Caption:Text.text"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::string> captions;
    for (auto& v : r.ofKind("value")) captions.push_back(v["value"]);
    EXPECT_EQ(captions, (std::vector<std::string>{"", "Ghost car: On", "Ghost car: Off"}));
    json stored;
    for (auto& p : r.ofKind("pref"))
        if (p["key"] == "ghosts") stored = p["value"];
    EXPECT_EQ(stored, 0);

    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "ghosts on" : "ghosts off");
        InProcessRun run(replays(), {std::string("ghosts=") + (shown ? "1" : "0")});
        for (int i = 0; i < 30; ++i) run.frame(1.0 / 60);
        EXPECT_EQ(run.world->find("Ghost") != nullptr, shown);
    }
}

// Every time-trial game keeps its levels' best runs, and its complete window's "Watch replay"
// asks for the one of the level just finished (headless, the request is logged).
TEST_F(Replays, EveryGamesCompleteWindowWatchesTheLevelsReplay) {
    struct Case {
        const char* build;
        int scene;
        std::vector<std::string> setup;  // --static and --pref values, as the level selection leaves them
        int level;
    };
    const std::vector<Case> cases{
        {"rally", 2, {"--pref", "count=1"}, 2},
        {"missions", 2, {"--pref", "count=1"}, 2},
        {"garage", 2, {"--static", "levels.CarSelect=1", "--pref", "count=1"}, 2},
        {"cargo", 1, {"--static", "Levels.levelno=3", "--pref", "LevelsCleared=3"}, 3},
        {"rescue", 1, {"--static", "Levelselection.levelno=2", "--pref", "count=1"}, 2},
        {"race", 1, {}, 1},
    };
    fs::path timeline = dir.path() / "watch.json";
    std::ofstream(timeline) << json::array({{{"at", 100}, {"do", "press"}, {"object", "/Canvas/CompleteWindow/Box/WatchReplay"}}})
                                   .dump();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.build);
        fs::remove(dir.path() / "prefs.sqlite3");  // each game's run starts with no best time
        std::vector<std::string> args{"--build", c.build, "--scene", std::to_string(c.scene), "--autopilot", "--seconds", "101", "--timeline", timeline.string(), "--replays",
                                      replays().string(), "--trace", "-"};
        args.insert(args.end(), c.setup.begin(), c.setup.end());
        test::SimRun r = sim(args);
        ASSERT_EQ(r.code, 0) << r.err;
        const fs::path kept = replays() / c.build / (std::to_string(c.level) + ".json");
        std::vector<std::string> logs;
        for (auto& e : r.ofKind("log")) logs.push_back(e["text"]);
        auto said = [&](const std::string& text) { return std::find(logs.begin(), logs.end(), text) != logs.end(); };
        EXPECT_TRUE(fs::exists(kept));
        EXPECT_TRUE(said(fmt::format("watch replay of level {}: {}", c.level, kept.string()))) << r.out.substr(0, 2000);
        EXPECT_EQ(sim({"--replay", kept.string()}).code, 0) << "it replays to its completion";
    }
}

// The window plays a replay (here at 4x) to its recorded completion, on the wall clock's
// display frames, and writes nothing of the player's: no store, no replay.
TEST_F(Replays, TheWindowPlaysAReplayToItsRecordedCompletion) {
    CONVOY_NEEDS_XVFB();
    auto args = stageArgs(dir.path());
    args.insert(args.end(), {"--replays", replays().string()});
    ASSERT_EQ(sim(args).code, 0);
    const long long frame = readJson(stageReplay())["completion"]["frame"];
    fs::path home = dir.path() / "home", trace = dir.path() / "window.jsonl";
    test::DesktopRun r = test::shell("xvfb-run -a -s '-screen 0 1280x720x24' env -u WAYLAND_DISPLAY XDG_DATA_HOME=" +
                                         home.string() + " ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 " +
                                         test::convoyPath() + " --replay " + stageReplay().string() +
                                         " --replay-speed 4 --size 480x270 --quality low --seconds 60 --trace " + trace.string(),
                                     dir.path() / "err.txt");
    ASSERT_EQ(r.code, 0) << r.err;
    long long completed = -1;
    std::istringstream lines(readAll(trace));
    for (std::string line; std::getline(lines, line);) {
        json e = json::parse(line);
        if (e["kind"] == "log" && e["text"].get<std::string>().find("Level 1 complete") == 0) completed = e["frame"];
    }
    EXPECT_EQ(completed, frame);
    EXPECT_FALSE(fs::exists(home / "convoy")) << "watching writes nothing";
}

// A replay that cannot be written (its folder is a file) is told on screen, and the run
// goes on.
TEST_F(Replays, AReplayThatCannotBeWrittenIsToldOnScreen) {
    fs::path blocked = dir.path() / "blocked";
    std::ofstream(blocked) << "not a folder";
    eng::GuiSystem::showNotice("");
    InProcessRun run(blocked);
    for (int i = 0; i < 60 * 45 && eng::GuiSystem::notice().empty(); ++i) run.frame(1.0 / 60);
    EXPECT_EQ(eng::GuiSystem::notice().find("Replay cannot be saved: "), 0u) << eng::GuiSystem::notice();
    EXPECT_TRUE(run.recorder->lastWritten().empty());
    EXPECT_TRUE(fs::is_regular_file(blocked));
    eng::GuiSystem::showNotice("");  // the notice is the process's: the next test's screen starts without it
}

// A write killed halfway leaves the replay that was there; a finished one replaces it.
TEST(ReplayFile, AWriteKilledHalfwayLeavesTheOldReplay) {
    test::TempDir dir;
    fs::path file = dir.path() / "rally" / "1.json";
    const std::string before = "{\"old\": true}\n";
    const std::string after(200000, 'x');
    for (bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "killed" : "finished");
        std::string error;
        ASSERT_TRUE(app::writeFileAtomically(file, before, error)) << error;
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::string e;
            app::writeFileAtomically(file, after, e, [&](std::size_t done) {
                if (killed && done > after.size() / 2) ::_exit(9);  // as a kill: nothing more runs
            });
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_EQ(readAll(file), killed ? before : after);
    }
}

// The rally menu's "Replays" list, headless (the menu shows after its 5 s of loading): a stage's kept run is listed (a damaged file
// beside it as unreadable, without Watch), watched and deleted from it; the file goes and the
// list says it is empty. convoy-sim without --replays lists nothing.
TEST_F(Replays, TheMenusListWatchesAndDeletesAKeptReplay) {
    auto args = stageArgs(dir.path());
    args.insert(args.end(), {"--replays", replays().string()});
    ASSERT_EQ(sim(args).code, 0);
    ASSERT_TRUE(fs::exists(stageReplay()));
    const double seconds = readJson(stageReplay())["completion"]["time"];
    std::ofstream(replays() / "rally" / "3.json") << "{\"format\": 1, \"deltas\": [";
    const std::string w = "/Canvas/ReplaysWindow", row1 = w + "/Box/Row1", row2 = w + "/Box/Row2";
    auto press = [](double at, const std::string& object) { return json{{"at", at}, {"do", "press"}, {"object", object}}; };
    fs::path timeline = dir.path() / "list.json";
    std::ofstream(timeline) << json::array({press(5.5, "/Canvas/MainPanel/Play"),
                                            press(6.5, "/Canvas/LevelPanel/Replays"), press(7.5, row1 + "/Watch"),
                                            press(8.5, row1 + "/Delete"), press(9.5, w + "/Confirm/Box/Yes")})
                                   .dump();
    struct Case {
        const char* name;
        bool replaysDir;
        double seconds;  // the run ends before the presses that need a listed replay
    };
    for (const Case& c : {Case{"with --replays", true, 10.5}, Case{"without --replays", false, 7}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> menu{"--build", "rally", "--scene", "0", "--timeline", timeline.string(), "--seconds",
                                      fmt::format("{}", c.seconds), "--trace", "-", "--watch", w + "/Box/Empty",
                                      "--watch", row1, "--watch", row2, "--watch", row2 + "/Watch", "--value", row1 + "/Line:Text.text",
                                      "--value", row2 + "/Line:Text.text", "--watch", w + "/Confirm"};
        if (c.replaysDir) menu.insert(menu.end(), {"--replays", replays().string()});
        test::SimRun r = sim(menu);
        ASSERT_EQ(r.code, 0) << r.err << r.out.substr(0, 3000);
        std::vector<std::string> lines1, lines2, logs;
        std::vector<std::pair<std::string, json>> watched;
        for (auto& e : r.events()) {
            if (e["kind"] == "value" && e["target"] == row1 + "/Line:Text.text" && e["value"] != "" && e["value"].is_string()) lines1.push_back(e["value"]);
            if (e["kind"] == "value" && e["target"] == row2 + "/Line:Text.text" && e["value"] != "" && e["value"].is_string()) lines2.push_back(e["value"]);
            if (e["kind"] == "log") logs.push_back(e["text"]);
            if (e["kind"] == "watch") watched.emplace_back(e["target"], e["active"]);
        }
        auto last = [&](const std::string& target) {
            json v;
            for (auto& [t, a] : watched)
                if (t == target) v = a;
            return v;
        };
        auto said = [&](const std::string& text) { return std::find(logs.begin(), logs.end(), text) != logs.end(); };
        if (!c.replaysDir) {
            EXPECT_EQ(last(w + "/Box/Empty"), json(true)) << "the list says it is empty";
            EXPECT_EQ(last(row1), json(false));
            continue;
        }
        ASSERT_FALSE(lines1.empty());
        EXPECT_EQ(lines1.front().find(fmt::format("Stage 1    {}    20", state::formatClock(seconds))), 0u) << lines1.front();
        ASSERT_FALSE(lines2.empty());
        EXPECT_EQ(lines2.front(), "Stage 3    (unreadable: damaged file)");
        bool watchable = false;
        for (auto& [t, a] : watched) watchable = watchable || (t == row2 + "/Watch" && a == json(true));
        EXPECT_FALSE(watchable) << "a damaged file has no Watch";
        EXPECT_TRUE(said(fmt::format("watch replay of level 1: {}", stageReplay().string())));
        bool asked = false;
        for (auto& [t, a] : watched) asked = asked || (t == w + "/Confirm" && a == json(true));
        EXPECT_TRUE(asked) << "Delete asks first";
        EXPECT_FALSE(fs::exists(stageReplay())) << "deleted";
        EXPECT_TRUE(said("replay deleted: " + stageReplay().string()));
        EXPECT_EQ(lines1.back(), "Stage 3    (unreadable: damaged file)") << "the damaged file moves up";
        EXPECT_EQ(last(row2), json(false));
        EXPECT_EQ(last(w + "/Confirm"), json(false));
        // And the damaged one deleted too: the list is empty.
        std::ofstream(dir.path() / "list2.json") << json::array({press(5.5, "/Canvas/MainPanel/Play"),
                                                                 press(6.5, "/Canvas/LevelPanel/Replays"),
                                                                 press(7.5, row1 + "/Delete"), press(8.5, w + "/Confirm/Box/Yes")})
                                                        .dump();
        menu[5] = (dir.path() / "list2.json").string();
        test::SimRun again = sim(menu);
        ASSERT_EQ(again.code, 0) << again.err;
        EXPECT_FALSE(fs::exists(replays() / "rally" / "3.json"));
        json empty;
        for (auto& e : again.ofKind("watch"))
            if (e["target"] == w + "/Box/Empty") empty = e["active"];
        EXPECT_EQ(empty, json(true)) << "the list says it is empty";
    }
}

// A rally stage's replay file of one frame (its time 30.5 s plus the level's tenths), playable
// unless given another scene hash.
std::string smallReplay(const fs::path& root, int level, const std::string& hash = {}) {
    app::Replay r;
    r.build = "rally";
    r.level = level;
    r.scene = level;
    r.files = {fmt::format("scenes/rally/level{}.json", level)};
    r.sceneHash = hash.empty() ? app::hashFiles(root, r.files) : hash;
    r.completionFrame = 1;
    r.completionTime = 30.5 + 0.1 * level;
    r.deltas = {1.0 / 60};
    return r.toJson().dump();
}

// Nine kept stages fill a page of seven rows and two of the next; Next and Previous turn them.
TEST_F(Replays, TheMenusListTurnsItsPages) {
    const fs::path root = app::assetRoot("");
    fs::create_directories(replays() / "rally");
    for (int level = 1; level <= 9; ++level) std::ofstream(replays() / "rally" / fmt::format("{}.json", level)) << smallReplay(root, level);
    const std::string w = "/Canvas/ReplaysWindow";
    auto press = [](double at, const std::string& object) { return json{{"at", at}, {"do", "press"}, {"object", object}}; };
    fs::path timeline = dir.path() / "pages.json";
    std::ofstream(timeline) << json::array({press(5.5, "/Canvas/MainPanel/Play"), press(6.5, "/Canvas/LevelPanel/Replays"),
                                            press(7, w + "/Box/Next"), press(7.5, w + "/Box/Previous")})
                                   .dump();
    test::SimRun r = sim({"--build", "rally", "--scene", "0", "--timeline", timeline.string(), "--seconds", "8",
                          "--replays", replays().string(), "--trace", "-", "--value", w + "/Box/Row1/Line:Text.text",
                          "--value", w + "/Box/Page:Text.text", "--watch", w + "/Box/Row3", "--watch", w + "/Box/Row7"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::string> seen;  // Row1's lines and the page lines, as they changed
    std::vector<std::pair<std::string, bool>> rows;
    for (auto& e : r.events()) {
        if (e["kind"] == "value" && e["value"].is_string() && e["value"] != "") {
            std::string v = e["value"];
            seen.push_back(v.substr(0, v.find("    2")));  // the line without its date
        }
        if (e["kind"] == "watch" && e["active"].is_boolean()) rows.emplace_back(e["target"], e["active"]);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Stage 1    0:30.60", "Page 1 of 2", "Stage 8    0:31.30", "Page 2 of 2",
                                              "Stage 1    0:30.60", "Page 1 of 2"}));
    // Closed at first; open on page 1; page 2 holds two rows; page 1 again.
    const std::vector<std::pair<std::string, bool>> shown{
        {w + "/Box/Row3", false}, {w + "/Box/Row7", false}, {w + "/Box/Row3", true}, {w + "/Box/Row7", true},
        {w + "/Box/Row3", false}, {w + "/Box/Row7", false}, {w + "/Box/Row3", true}, {w + "/Box/Row7", true}};
    EXPECT_EQ(rows, shown) << "seven rows on the first page, two on the second";
}

// What a replay folder holds beside the kept runs: each level's file is listed, a damaged or
// stale one with its problem (never moved); other files and folders are not replays.
TEST(ReplayFolder, DamagedFilesAreListedAndOthersLeftOut) {
    test::TempDir dir;
    const fs::path root = app::assetRoot("");
    auto replay = [&](int level, const std::string& hash = {}) { return smallReplay(root, level, hash); };
    json otherFormat = json::parse(replay(4));
    otherFormat["format"] = 99;
    struct Case {
        std::string name, text;
        int level;              // 0: not listed
        std::string problem;    // empty: playable
    };
    const std::vector<Case> cases{
        {"2.json", replay(2), 2, ""},
        {"3.json", "{\"format\": 1, \"deltas\": [", 3, "unreadable: damaged file"},
        {"4.json", otherFormat.dump(), 4, "unreadable: format 99 is unknown"},
        {"5.json", replay(5, "0000000000000000"), 5, "the level has changed since"},
        {"6.json", replay(2), 6, "holds level 2 of rally"},
        {"7.json", "", 7, "unreadable: damaged file"},
        {"8.json", "[1, 2]", 8, "unreadable: damaged file"},
        {"notes.json", replay(2), 0, ""},
        {"9.json.refused", replay(9), 0, ""},
        {"9.json.partial-12", replay(9), 0, ""},
        {"010.json", replay(10), 0, ""},
        {"0.json", replay(1), 0, ""},
    };
    for (const Case& c : cases) dir.write("rally/" + c.name, c.text);
    fs::create_directories(dir.path() / "rally" / "11.json");
    const auto listed = app::listReplays(dir.path(), "rally", root);
    std::map<int, const state::StoredReplay*> byLevel;
    for (auto& s : listed) byLevel[s.level] = &s;
    EXPECT_EQ(byLevel.size(), listed.size()) << "one entry a level";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.level) continue;
        ASSERT_TRUE(byLevel.count(c.level));
        const state::StoredReplay& s = *byLevel[c.level];
        EXPECT_EQ(s.problem, c.problem);
        EXPECT_EQ(s.playable, c.problem.empty());
        EXPECT_TRUE(fs::exists(s.file)) << "listing moves nothing aside";
        EXPECT_FALSE(s.date.empty());
    }
    std::set<int> levels;
    for (auto& s : listed) levels.insert(s.level);
    EXPECT_EQ(levels, (std::set<int>{2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end(), [](auto& a, auto& b) { return a.level < b.level; }));
    EXPECT_TRUE(app::listReplays({}, "rally", root).empty()) << "no folder: no replays";
    EXPECT_TRUE(app::listReplays(dir.path(), "race", root).empty()) << "another game's folder is not there";
}
