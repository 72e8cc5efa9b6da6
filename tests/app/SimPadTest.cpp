// A gamepad through convoy-sim's timeline, on the shipped scenes: the chooser picked with the
// stick and south, menus gone through with the D-pad, south and East (Start does nothing
// there), the campaign truck driven with the triggers, steered with the stick, braked with
// south and let go when the pad is pulled out, Start pausing a level, and every build's level
// pausing when the window loses its focus.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "support/SimProcess.h"

namespace {

using nlohmann::json;

std::string pad(double at, const std::string& what) { return R"({"at": )" + std::to_string(at) + R"(, "do": "pad", )" + what + "}"; }
std::string tap(double at, const std::string& button) {
    return pad(at, R"("button": ")" + button + R"(", "held": true)") + ", " +
           pad(at + 0.1, R"("button": ")" + button + R"(", "held": false)");
}
std::string plug(double at, bool in = true) { return pad(at, in ? R"("plug": true)" : R"("plug": false)"); }
std::string axis(double at, const std::string& name, double value) {
    return pad(at, R"("axis": ")" + name + R"(", "value": )" + std::to_string(value));
}

class SimPad : public ::testing::Test {
protected:
    test::SimRun run(const std::vector<std::string>& actions, std::vector<std::string> args) {
        std::string timeline = "[";
        for (auto& a : actions) timeline += (timeline.size() > 1 ? ", " : "") + a;
        auto file = dir.write("timeline.json", timeline + "]");
        args.insert(args.end(), {"--timeline", file.string(), "--trace", "-"});
        std::filesystem::remove(dir.path() / "prefs.sqlite3");
        return test::runSim(dir.path(), args);
    }
    static std::vector<std::string> scenes(const test::SimRun& r) {
        std::vector<std::string> out;
        for (auto& e : r.ofKind("scene")) out.push_back(e["name"]);
        return out;
    }
    test::TempDir dir;
};

TEST_F(SimPad, TheChooserIsPickedWithTheStickAndSouth) {
    test::SimRun r = run({plug(0.2), axis(0.5, "leftx", 1), axis(0.7, "leftx", 0), tap(0.9, "start"), tap(1.2, "south")},
                         {"--build", "hub", "--seconds", "2"});
    ASSERT_EQ(r.code, 0) << r.err;
    auto builds = r.ofKind("build");
    ASSERT_EQ(builds.size(), 1u) << r.out;
    EXPECT_EQ(builds[0]["name"], "missions") << "the second card, one push of the stick to the right";
    EXPECT_GE(builds[0]["t"].get<double>(), 1.2) << "Start does nothing in the chooser";
}

TEST_F(SimPad, MenusGoOnWithSouthAndBackWithEastWhileStartDoesNothing) {
    // The campaign's main menu (its back key quits at once) and its level selection, whose
    // Back button sits under the first column of levels.
    test::SimRun r = run({plug(0.2), tap(0.4, "start"), tap(0.7, "dpdown"), tap(1.0, "south"),  // Play
                          tap(2.0, "start"), tap(2.2, "dpdown"), tap(2.4, "dpdown"), tap(2.6, "dpdown"),
                          tap(2.8, "dpdown"), tap(3.0, "south"),                               // Level 1, 6, 11, Back
                          tap(3.6, "start"), tap(3.9, "east")},                                // East quits
                         {"--build", "campaign", "--seconds", "5"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(scenes(r), (std::vector<std::string>{"MainMenu", "LevelSelection", "MainMenu"})) << r.out;
    auto quit = r.ofKind("quit");
    ASSERT_EQ(quit.size(), 1u) << r.out;
    EXPECT_GE(quit[0]["t"].get<double>(), 3.9) << "quit by East, not by Start";
}

// The truck of the campaign's first level: where it is and how fast it goes.
struct Drive {
    std::vector<std::pair<double, json>> at;  // sampled positions, each second
    std::vector<std::pair<double, double>> speed;
    bool paused = false;
    json position(double t) const {
        for (auto& [s, p] : at)
            if (std::abs(s - t) < 0.05) return p;
        return nullptr;
    }
    double speedAt(double t) const {
        double v = 0;
        for (auto& [s, x] : speed)
            if (s <= t + 1e-6) v = x;
        return v;
    }
};

TEST_F(SimPad, TheTruckDrivesOnTheTriggerSteersWithTheStickBrakesWithSouthAndStartPauses) {
    auto drive = [&](std::vector<std::string> actions) {
        actions.insert(actions.begin(), {plug(0.2), axis(0.5, "righttrigger", 1)});
        test::SimRun r = run(actions, {"--build", "campaign", "--scene", "2", "--static", "Level_Selection.isLevel_1=true",
                                       "--seconds", "5", "--watch", "/truck", "--sample", "1", "--watch", "/Canvas/pauseWindow",
                                       "--value", "CarControleScript.currentSpeed"});
        EXPECT_EQ(r.code, 0) << r.err;
        Drive d;
        for (auto& e : r.ofKind("sample")) d.at.emplace_back(e["t"].get<double>(), e["position"]);
        for (auto& e : r.ofKind("value")) d.speed.emplace_back(e["t"].get<double>(), e["value"].get<double>());
        d.paused = !r.firstActive("/Canvas/pauseWindow").is_null();
        return d;
    };
    Drive straight = drive({tap(4.5, "start")});
    Drive steered = drive({axis(1.5, "leftx", -1)});
    Drive braked = drive({pad(2.5, R"("button": "south", "held": true)")});
    Drive unplugged = drive({plug(2.5, false)});
    auto x = [](const Drive& d, double t) { return d.position(t)[0].get<double>(); };
    auto z = [](const Drive& d, double t) { return d.position(t)[2].get<double>(); };

    EXPECT_GT(z(straight, 4), 10) << "the right trigger drives it forward";
    EXPECT_NEAR(x(straight, 4), 0, 0.5);
    EXPECT_LT(x(steered, 4), -3) << "the stick held left turns it left";
    EXPECT_LT(z(braked, 4) - z(braked, 3), 0.5 * (z(straight, 4) - z(straight, 3))) << "south brakes";
    EXPECT_GT(straight.speedAt(4), straight.speedAt(2.5));
    EXPECT_LT(unplugged.speedAt(4), unplugged.speedAt(2.5)) << "the pulled-out pad's trigger no longer drives";
    EXPECT_TRUE(straight.paused) << "Start pauses the level";
    EXPECT_FALSE(steered.paused);
}

struct FocusCase {
    const char* build;
    const char* scene;
    const char* statics;  // "" for none
    double at;            // when the window loses its focus: once the HUD shows
    const char* window;
};

class FocusPause : public SimPad, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(FocusPause, LosingTheWindowsFocusOpensTheLevelsPauseWindowOnce) {
    const FocusCase& c = GetParam();
    auto focus = [](double at, bool on) {
        return R"({"at": )" + std::to_string(at) + R"(, "do": "focus", "focused": )" + (on ? "true" : "false") + "}";
    };
    std::vector<std::string> args{"--build", c.build, "--scene", c.scene, "--seconds", std::to_string(c.at + 1.5),
                                  "--watch", c.window};
    if (*c.statics) args.insert(args.end(), {"--static", c.statics});
    // Lost, back, lost again while paused: the second loss does nothing.
    test::SimRun r = run({focus(c.at, false), focus(c.at + 0.3, true), focus(c.at + 0.6, false)}, args);
    ASSERT_EQ(r.code, 0) << r.err;
    json shown = r.firstActive(c.window);
    ASSERT_FALSE(shown.is_null()) << c.build << ": no pause window\n" << r.out;
    EXPECT_NEAR(shown["t"].get<double>(), c.at, 0.05) << c.build;
    int paused = 0;
    for (auto& e : r.ofKind("log")) paused += e["text"] == "the window lost its focus: the level is paused";
    EXPECT_EQ(paused, 1) << c.build;
}

INSTANTIATE_TEST_SUITE_P(
    EveryBuild, FocusPause,
    ::testing::Values(FocusCase{"campaign", "2", "Level_Selection.isLevel_1=true", 1, "/Canvas/pauseWindow"},
                      FocusCase{"missions", "3", "", 1, "/Canvas/PauseWindow"},
                      FocusCase{"rally", "1", "", 1, "/Canvas/PauseWindow"},
                      FocusCase{"cargo", "1", "", 1, "/Canvas/PauseWindow"},
                      FocusCase{"rescue", "1", "", 5, "/Canvas/PauseWindow"},  // its HUD shows after the banner
                      FocusCase{"garage", "1", "", 1, "/Canvas/PauseWindow"},
                      FocusCase{"race", "1", "", 1, "/Canvas/PauseWindow"}),
    [](const auto& info) { return std::string(info.param.build); });

// No pause window while the HUD's pause button is hidden (the rescue level's opening banner).
TEST_F(SimPad, NothingPausesWhileNoPauseButtonShows) {
    test::SimRun r = run({R"({"at": 1, "do": "focus", "focused": false})"},
                         {"--build", "rescue", "--scene", "1", "--seconds", "2", "--watch", "/Canvas/PauseWindow"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.firstActive("/Canvas/PauseWindow").is_null()) << r.out;
}

}  // namespace
