// convoy-sim end to end: the real frame loop and the shipped campaign scenes, headless.
#include <algorithm>
#include <chrono>
#include <thread>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include "platform/core/Registry.h"
#include "support/EngineFixture.h"
#include "support/SimProcess.h"

namespace {

using test::SimRun;

// Runs the simulator with lists of command-line options and judges it by its exit code, its stderr
// and the events it traces to stdout. Each test has a temporary directory of its own, and every
// sim() call in a test runs there, so a later run finds the prefs.sqlite3 an earlier one left
// unless the test removes it. ofKind() cuts a trace down to one kind of event; the tests then
// index into that list, which is why a size ASSERT comes before the indexing. Refused input goes
// through a table of BadCase rows, each expecting status 2 and a fragment of the message.
class Sim : public ::testing::Test {
protected:
    SimRun sim(const std::vector<std::string>& args) { return test::runSim(dir.path(), args); }
    std::string demoTimeline() const { return std::string(CONVOY_DEFAULT_ASSET_DIR) + "/timelines/campaign-demo.json"; }
    test::TempDir dir;
};

// Keeps the order of the trace, so a position in the result means first, second or last in time.
// The events are const here, and nlohmann's const operator[] needs the key to exist: an event
// without "kind" must not reach this.
std::vector<nlohmann::json> ofKind(const std::vector<nlohmann::json>& ev, const std::string& kind) {
    std::vector<nlohmann::json> v;
    for (auto& e : ev)
        if (e["kind"] == kind) v.push_back(e);
    return v;
}

}  // namespace

TEST_F(Sim, TheCampaignDemoPlaysALevelAndStoresTheUnlock) {
    // The timeline picks level 1 through the menus; the autopilot drives the real truck.
    SimRun r = sim({"--timeline", demoTimeline(), "--autopilot", "--seconds", "44", "--dt", "0.04", "--trace", "-",
                    "--watch", "/Canvas/Level_Complete_Window", "--watch", "Play_Level.Sitting_Army"});
    ASSERT_EQ(r.code, 0) << r.err;
    auto ev = r.events();
    auto scenes = ofKind(ev, "scene");
    // The four loads are the menu, the level selection, the campaign scene and that scene again
    // for the next level. An ASSERT, since the lines below index up to scenes[3].
    ASSERT_EQ(scenes.size(), 4u) << r.out;
    EXPECT_EQ(scenes[0]["index"], 0);
    EXPECT_EQ(scenes[1]["name"], "LevelSelection") << "the menu's Play button";
    EXPECT_LT(scenes[1]["t"].get<double>(), 0.6);
    EXPECT_LT(scenes[2]["t"].get<double>(), 1.65) << "level 1's button (frames of 0.04 s)";
    EXPECT_EQ(scenes[2]["index"], 2);
    EXPECT_EQ(scenes[3]["index"], 2) << "next level reloads the campaign scene";
    // 0.15 s is a little under four frames of 0.04 s, room for the button press but not for a
    // drive that takes a different course.
    EXPECT_NEAR(scenes[3]["t"].get<double>(), 40.0, 0.15)
        << "the complete window's Next Level button (a press takes a few frames)";

    // The unlock, and beside it in the same frame the level's first best time and its layout.
    std::vector<nlohmann::json> prefs;
    // Best time and layout are only counted: each must be stored exactly once, whatever its value.
    // Keeping them out of prefs lets the loop below demand that everything left is the unlock.
    int timed = 0, layouts = 0;
    for (auto& p : ofKind(ev, "pref")) {
        if (p["key"] == "bestTime1") ++timed;
        else if (p["key"] == "bestLayout1") ++layouts;
        else prefs.push_back(p);
    }
    EXPECT_EQ(timed, 1);
    EXPECT_EQ(layouts, 1);
    // Storing the unlock more than once is accepted, but any other key, or a value other than 2,
    // fails in the loop.
    ASSERT_GE(prefs.size(), 1u);
    for (auto& p : prefs) {
        EXPECT_EQ(p["key"], "unLock");
        EXPECT_EQ(p["value"], 2);
    }
    // Two 11 s waits (boarding, leaving) and the drives in between, after the scene came up.
    double done = prefs[0]["t"].get<double>();
    // 22 is the two waits of 11 s and 5 the least the drives may take. With the scene up at 1.6 s,
    // the unlock has to come after 28.6 s and before 40 s.
    EXPECT_GT(done, scenes[2]["t"].get<double>() + 22 + 5);
    EXPECT_LT(done, 40.0);

    // The squad sits on the truck from the end of boarding until the level is complete.
    std::vector<nlohmann::json> squad, window;
    // The trace holds both watches mixed together, so they are split by target before positions
    // mean anything. For each target the first event is the state at the start and the following
    // ones are its changes.
    for (auto& w : ofKind(ev, "watch")) {
        if (w["target"] == "Play_Level.Sitting_Army") squad.push_back(w);
        if (w["target"] == "/Canvas/Level_Complete_Window") window.push_back(w);
    }
    // Three reports are needed: off at first, on after boarding, off at completion. Later ones,
    // such as those from the reloaded scene, are allowed.
    ASSERT_GE(squad.size(), 3u) << r.out;
    EXPECT_EQ(squad[0]["active"], false);
    EXPECT_EQ(squad[1]["active"], true);
    // The squad stays seated through the 11 s wait for leaving, so it must have sat down more than
    // 11 s before the unlock.
    EXPECT_LT(squad[1]["t"].get<double>(), done - 11);
    EXPECT_EQ(squad[2]["active"], false);
    // Compares frame numbers, not times: they are whole numbers, so "in the same frame" can be
    // tested exactly.
    EXPECT_EQ(squad[2]["frame"], prefs[0]["frame"]);
    ASSERT_GE(window.size(), 2u);
    EXPECT_EQ(window[1]["active"], true);
    EXPECT_EQ(window[1]["frame"], prefs[0]["frame"]) << "the complete window with the unlock";

    auto states = ofKind(ev, "state");
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states[0]["frame"], 1) << "state is reported at the first frame";
    // Without this flag the loop would pass just as well if no state event fell in the unlock's
    // frame.
    bool frozen = false;
    for (auto& s : states)
        if (s["frame"] == prefs[0]["frame"]) {
            frozen = true;
            EXPECT_EQ(s["timeScale"], 0.0);
            EXPECT_EQ(s["volume"], 0.0);
        }
    EXPECT_TRUE(frozen) << "time stops under the complete window";
    EXPECT_EQ(states.back()["timeScale"], 1.0) << "next level runs again";

    bool logLine = false;
    // The result stays true once a line has matched, so the message may stand anywhere in the log,
    // but its text must match in full.
    for (auto& e : ofKind(ev, "log")) logLine = logLine || e["text"] == "set value = 2";
    EXPECT_TRUE(logLine);

    auto end = ofKind(ev, "end");
    // One end event, and it closes the trace. It carries the preferences as they stand at the
    // exit, so the unlock is checked there as well as in its own pref event.
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0]["prefs"]["unLock"], 2);
    EXPECT_EQ(ev.back()["kind"], "end");
}

TEST_F(Sim, RunsAreReproducible) {
    // 24 s at 0.03 s a frame is 800 frames. The watches and a sample every 0.5 s put the truck's
    // course into the trace, so a drive that differs between the runs shows up as different text.
    std::vector<std::string> args{"--timeline", demoTimeline(), "--autopilot", "--seconds", "24", "--trace", "-",
                                  "--watch", "/truck", "--watch", "Play_Level.Sitting_Army", "--sample", "0.5",
                                  "--dt", "0.03"};
    SimRun a = sim(args);
    // Both runs share the directory. Without this the second would start from the preferences the
    // first one stored, and the traces could differ for that reason alone.
    std::filesystem::remove(dir.path() / "prefs.sqlite3");
    SimRun b = sim(args);
    ASSERT_EQ(a.code, 0) << a.err;
    // Compares the whole output as text, so the order of events and the last printed digit of each
    // number count too.
    EXPECT_EQ(a.out, b.out);
    // Two traces without samples would also be equal; this makes sure there was a course to
    // compare.
    EXPECT_FALSE(ofKind(a.events(), "sample").empty());
}

TEST_F(Sim, WatchesReportWhenTheyResolveAndWhenTheyStop) {
    // Two seconds are enough, as the timeline leaves the menu before 0.6 s. No autopilot is
    // needed, because nothing has to be driven.
    SimRun r = sim({"--timeline", demoTimeline(), "--seconds", "2", "--trace", "-", "--watch", "/Menu"});
    ASSERT_EQ(r.code, 0) << r.err;
    auto w = ofKind(r.events(), "watch");
    ASSERT_EQ(w.size(), 2u) << r.out;
    EXPECT_EQ(w[0]["active"], true);
    // Null is a third answer beside true and false: the path no longer leads to an object, whereas
    // false would mean an object that is there but inactive.
    EXPECT_TRUE(w[1]["active"].is_null()) << "the menu is gone after the load";
}

TEST_F(Sim, PrefsAndClassValuesFromTheCommandLine) {
    // Three preferences for three types: 5 is stored as an integer, 1.5 as a floating-point
    // number, and the "s:" prefix keeps 42 a string, so it comes back as "42" and not as the
    // number 42.
    SimRun r = sim({"--frames", "3", "--trace", "-", "--pref", "unLock=5", "--pref", "name=s:42", "--pref", "speed=1.5",
                 "--static", "Play_Level.levelNo=3", "--static", "LiveMenu.musicBool=true"});
    // The two --static values are judged here alone: the run has to accept an integer and a
    // boolean. The end event is read only for the preferences.
    ASSERT_EQ(r.code, 0) << r.err;
    auto end = ofKind(r.events(), "end");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0]["prefs"]["unLock"], 5);
    EXPECT_EQ(end[0]["prefs"]["name"], "42");
    EXPECT_DOUBLE_EQ(end[0]["prefs"]["speed"].get<double>(), 1.5);
}

TEST_F(Sim, QuittingEndsTheRunWithStatusZero) {
    auto tl = dir.path() / "quit.json";
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before the simulator opens it.
    std::ofstream(tl) << R"([{"at": 0.5, "do": "key", "key": "Escape", "held": true}])";  // the menu's back key quits
    SimRun r = sim({"--timeline", tl.string(), "--seconds", "5", "--trace", "-"});
    EXPECT_EQ(r.code, 0) << r.err;
    auto ev = r.events();
    // Guards the ev.size() - 2 below: the size is unsigned, so with fewer than two events the
    // index would wrap to a huge number.
    ASSERT_GE(ev.size(), 2u);
    // Quitting still ends the trace properly: the quit event comes next to last and the end event
    // after it. The key goes down at 0.5 s, so an end before 1.0 s shows that the 5 s asked for
    // were cut short.
    EXPECT_EQ(ev[ev.size() - 2]["kind"], "quit");
    EXPECT_LT(ev.back()["t"].get<double>(), 1.0);
}

// One row of refused input. A fault in the options goes into args and a fault in a timeline into
// timeline; message holds the part of the complaint that names the culprit, not necessarily all of
// it.
struct BadCase {
    // Appears only in the failure text, as the generated test names carry no more than the row's
    // number.
    const char* what;
    std::vector<std::string> args;
    std::string timeline;  // written to a file and passed with --timeline when not empty
    std::string message;   // part of stderr
};

// Takes sim() and the temporary directory from Sim and adds the parameter, so every row runs in a
// directory of its own.
class SimBadInput : public Sim, public ::testing::WithParamInterface<BadCase> {};

// Builds the command line from the row, adds what the row leaves out, and expects status 2
// together with the row's message on stderr.
TEST_P(SimBadInput, ExitsWithStatusTwoAndSaysWhy) {
    const BadCase& c = GetParam();
    std::vector<std::string> args = c.args;
    if (!c.timeline.empty()) {
        auto tl = dir.path() / "timeline.json";
        // Written under this fixed name because some rows expect it in the message, as in
        // "timeline.json:2:15". The temporary stream closes the file before the run reads it.
        std::ofstream(tl) << c.timeline;
        args.push_back("--timeline");
        args.push_back(tl.string());
    }
    // A run of its own length unless the case sets one.
    bool length = std::find(args.begin(), args.end(), "--seconds") != args.end() ||
                  std::find(args.begin(), args.end(), "--frames") != args.end();
    // A row that tests --seconds or --frames must keep its own value as the only one. For the
    // others 3 s is enough: the latest "at" in the table is 1 s, so faults found only when an
    // action falls due still come up.
    if (!length) {
        args.push_back("--seconds");
        args.push_back("3");
    }
    SimRun r = sim(args);
    EXPECT_EQ(r.code, 2) << c.what << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << "\n" << r.err;
}

// Positions in messages are line:column, counted from 1. In [{"at": 0, "at": 1 the second key
// opens at column 12, hence 1:12; for the missing comma, 2:15 is the closing quote of "do", where
// the parser gives up. Action numbers follow the order in the file, while the pad's state follows
// time: the row with the button at 0.5 s lists it first, yet it is refused because the pad,
// plugged in at 0.1 s, is out again at 0.2 s. Tests are named by row number, so inserting a row
// renames those after it.
INSTANTIATE_TEST_SUITE_P(
    Table, SimBadInput,
    ::testing::Values(
        BadCase{"unknown option", {"--flying"}, "", "--flying"},
        BadCase{"unknown build", {"--build", "nope"}, "", "unknown build \"nope\""},
        BadCase{"scene not in build", {"--scene", "9"}, "", "--scene 9"},
        BadCase{"bad screen", {"--screen", "wide"}, "", "--screen wide"},
        BadCase{"negative seconds", {"--seconds", "-1"}, "", "--seconds: expected a finite number of seconds, 0 or more, got \"-1\""},
        BadCase{"frame delta not a number", {"--dt", "nan"}, "", "--dt: expected a finite number of seconds above 0, got \"nan\""},
        BadCase{"endless run", {"--seconds", "inf"}, "", "--seconds: expected a finite number of seconds, 0 or more, got \"inf\""},
        BadCase{"sample period not a number", {"--sample", "nan"}, "", "--sample: expected a finite number"},
        BadCase{"benchmark at a frame delta that is not a number", {"--bench", "missions", "--dt", "nan"}, "", "--dt: expected a finite"},
        BadCase{"negative frames", {"--frames", "-1"}, "", "--frames: expected a finite number of frames, 0 or more, got \"-1\""},
        BadCase{"bad pref", {"--pref", "novalue"}, "", "--pref novalue"},
        BadCase{"unknown class value", {"--static", "Play_Level.level=3"}, "", "no class-level value \"Play_Level.level\""},
        BadCase{"wrong class value type", {"--static", "Play_Level.levelNo=high"}, "", "expected an integer"},
        BadCase{"bad watch", {"--watch", "Play_Level"}, "", "--watch Play_Level"},
        BadCase{"watch of a plain field", {"--watch", "LiveMenu.Click_Sound"}, "", "not a reference"},
        BadCase{"watch of a plain element", {"--watch", "LevelRoute.stopAt[0]"}, "", "--watch LevelRoute.stopAt[0]: LevelRoute.stopAt[0] (int) is not a reference"},
        BadCase{"watch index malformed", {"--watch", "LevelRoute.waitFor[one]"}, "", "--watch LevelRoute.waitFor[one]: expected"},
        BadCase{"value of an object", {"--value", "/Menu"}, "", "--value /Menu: expected a field"},
        BadCase{"value of an unknown class", {"--value", "Flyer.speed"}, "", "--value Flyer.speed: unknown component class \"Flyer\""},
        BadCase{"value of an unknown field", {"--value", "/Menu:LiveMenu.speed"}, "", "LiveMenu has no field \"speed\""},
        BadCase{"value index on a plain field", {"--value", "Play_Level.levelNo[2]"}, "", "Play_Level.levelNo (int) is not a list"},
        BadCase{"value index malformed", {"--value", "LevelRoute.waitFor[-1]"}, "", "--value LevelRoute.waitFor[-1]: expected"},
        BadCase{"timeline not JSON", {}, "[{", "not valid JSON"},
        BadCase{"timeline with a missing comma", {}, "[\n  {\"at\": 0 \"do\": \"quit\"}]", "timeline.json:2:15: not valid JSON"},
        BadCase{"timeline key twice", {}, R"([{"at": 0, "at": 1, "do": "quit"}])", "timeline.json:1:12: key \"at\" given twice"},
        BadCase{"unknown axis", {}, R"([{"at": 0, "do": "axis", "name": "Verticle", "value": 1}])",
                "unknown axis \"Verticle\" (known: Horizontal, Vertical)"},
        BadCase{"unknown button", {}, R"([{"at": 0, "do": "button", "name": "Fire", "held": true}])",
                "unknown button \"Fire\" (known: Jump, Vertical, Horizontal, Reset)"},
        BadCase{"unknown action", {}, R"([{"at": 1, "do": "jump"}])", "action 0 (jump): unknown action"},
        BadCase{"missing at", {}, R"([{"do": "axis", "name": "Vertical", "value": 1}])", "action 0: needs \"at\""},
        BadCase{"axis out of range", {}, R"([{"at": 0, "do": "axis", "name": "Vertical", "value": 2}])", "goes from -1 to 1"},
        BadCase{"unknown key", {}, R"([{"at": 0, "do": "key", "key": "Hyper", "held": true}])", "unknown key \"Hyper\""},
        BadCase{"press on an object without a widget", {}, R"([{"at": 0, "do": "press", "object": "/Menu"}])",
                "(press /Menu at 0 s): no active widget on /Menu"},
        BadCase{"press of an unknown operation", {}, R"([{"at": 0, "do": "press", "binding": "LiveMenu.Fly"}])",
                "\"LiveMenu.Fly\" is not a registered Class.operation"},
        BadCase{"press of an unbound operation", {}, R"([{"at": 0.5, "do": "press", "binding": "LiveMenu.Game1"}])",
                "no active button bound to LiveMenu.Game1"},
        BadCase{"unknown operation at its time", {}, R"([{"at": 1, "do": "call", "component": "LiveMenu", "op": "Fly"}])",
                "timeline action 0 (call LiveMenu.Fly at 1 s): LiveMenu has no operation \"Fly\""},
        BadCase{"component not in the scene", {}, R"([{"at": 1, "do": "call", "component": "Play_Level", "op": "pause"}])",
                "no Play_Level in the scene"},
        BadCase{"wrong argument", {}, R"([{"at": 0.2, "do": "call", "component": "LiveMenu", "op": "Game1", "args": [1]}])",
                "takes 0 argument(s), got 1"},
        BadCase{"move of a missing object", {}, R"([{"at": 0.2, "do": "move", "object": "/Nobody", "position": [0, 0, 0]}])",
                "no object /Nobody"},
        BadCase{"pad button before a pad", {}, R"([{"at": 0.5, "do": "pad", "button": "south", "held": true}, {"at": 0.1, "do": "pad", "plug": true}, {"at": 0.2, "do": "pad", "plug": false}])",
                "action 0 (pad): no pad is plugged in at 0.5 s (plug one in first"},
        BadCase{"pad plugged in twice", {}, R"([{"at": 0, "do": "pad", "plug": true}, {"at": 1, "do": "pad", "plug": true}])",
                "action 1 (pad): the pad is plugged in already"},
        BadCase{"pad pulled out unplugged", {}, R"([{"at": 0, "do": "pad", "plug": false}])", "no pad is plugged in to pull out"},
        BadCase{"unknown pad button", {}, R"([{"at": 0, "do": "pad", "plug": true}, {"at": 0, "do": "pad", "button": "A", "held": true}])",
                "unknown pad button \"A\" (buttons: south, east, west, north, back, start, leftshoulder, rightshoulder, dpup, dpdown, dpleft, dpright)"},
        BadCase{"trigger out of range", {}, R"([{"at": 0, "do": "pad", "axis": "righttrigger", "value": -0.5}])",
                "\"value\" of righttrigger goes from 0 to 1"},
        BadCase{"pad action of two kinds", {}, R"([{"at": 0, "do": "pad", "plug": true, "axis": "leftx", "value": 1}])",
                "needs one of \"plug\", \"axis\" or \"button\""},
        BadCase{"focus without its value", {}, R"([{"at": 0, "do": "focus"}])", "action 0 (focus): needs \"focused\""}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(Sim, CheckPassesOnTheShippedScenesAndNamesTheFaultsOfBrokenOnes) {
    // Without --build or --assets the check takes the defaults, which the next line expects to be
    // the campaign with its three scenes.
    SimRun ok = sim({"--check"});
    EXPECT_EQ(ok.code, 0) << ok.err;
    EXPECT_NE(ok.out.find("build campaign: 3 scene(s) OK"), std::string::npos);

    // A second directory serves as the asset root, so the broken files stay apart from the
    // directory the simulator runs in.
    test::TempDir broken;
    // Two faults in one build: the first scene names a sound that isn't there, and the second
    // scene's file is never written.
    broken.write("builds/campaign.json", R"({"name": "campaign", "scenes": [
        {"index": 0, "name": "Menu", "file": "scenes/menu.json"}, {"index": 1, "name": "Gone", "file": "scenes/gone.json"}]})");
    // The line break and the indentation inside this raw string are part of the file. The expected
    // position 2:71 is the opening quote of "sounds/none.wav" after eight leading spaces, so
    // re-indenting the second line moves the column.
    broken.write("scenes/menu.json", R"({"objects": [{"name": "Menu", "children": [{"name": "Play",
        "components": [{"type": "LiveMenu", "fields": {"Click_Sound": "sounds/none.wav"}}]}]}]})");
    SimRun bad = sim({"--check", "--assets", broken.path().string()});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("scenes/menu.json:2:71: /Menu/Play: LiveMenu.Click_Sound: audio clip \"sounds/none.wav\" not found"),
              std::string::npos)
        << bad.err;
    // Reported in the same run as the missing sound: the check has to go on after its first fault.
    EXPECT_NE(bad.err.find("scenes/gone.json: no such file"), std::string::npos) << bad.err;
}

// A level designer reads the loader's warnings as faults of their scene: the shipped builds
// give none (an ambiguous path, an unused field, a value it corrects).
TEST_F(Sim, EveryShippedBuildChecksWithoutAWarning) {
    // Walks the folder instead of a fixed list, so a build added there is checked without touching
    // this test. The file name without its extension is the name that --build takes.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(CONVOY_DEFAULT_ASSET_DIR) + "/builds")) {
        const std::string build = entry.path().stem().string();
        SimRun r = sim({"--check", "--build", build});
        EXPECT_EQ(r.code, 0) << build << ": " << r.err;
        // Warnings leave the exit code at 0, so stderr has to be searched for them separately.
        EXPECT_EQ(r.err.find("warning"), std::string::npos) << build << ": " << r.err;
    }
}

TEST_F(Sim, HelpDocumentsTheContract) {
    SimRun r = sim({"--help"});
    EXPECT_EQ(r.code, 0);
    // The list is kept by hand: an option added to the simulator is covered only once it is named
    // here too.
    for (const char* opt : {"--build", "--scene", "--prefs", "--pref", "--dt", "--seconds", "--frames", "--screen", "--static",
                            "--timeline", "--watch", "--value", "[INDEX]", "--sample", "--trace", "--check", "--autopilot",
                            "--list-components", "--schema"})
        EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
}

// The reference lists the game's registry (the one linked here too, with the tests' own
// classes besides), and for one class its fields with their limits.
TEST_F(Sim, TheComponentReferenceListsTheRegistry) {
    SimRun all = sim({"--list-components"});
    ASSERT_EQ(all.code, 0) << all.err;
    // Counts the class headings so that the total printed by the reference can be compared with
    // what it really lists.
    std::size_t headings = 0;
    std::istringstream lines(all.out);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("## ") && line != "## Scene objects") {
            // substr(3) strips the "## " and leaves the class name. The lookup goes one way only,
            // from reference to registry: the registry linked here also holds the tests' own
            // classes, which the simulator doesn't list.
            ++headings;
            EXPECT_NE(eng::Registry::instance().find(line.substr(3)), nullptr) << line;
        }
    EXPECT_NE(all.out.find(std::to_string(headings) + " component classes."), std::string::npos) << headings;
    // The line breaks on both sides make the whole heading match, so "Text" can't be satisfied by
    // a longer class name that contains it.
    for (const char* cls : {"Rigidbody", "Text", "ParticleSystem", "ContactLog", "Play_Level", "CarControleScript"})
        EXPECT_NE(all.out.find("\n## " + std::string(cls) + "\n"), std::string::npos) << cls;
    SimRun text = sim({"--list-components", "Text"});
    ASSERT_EQ(text.code, 0) << text.err;
    // The whole table row is expected, which ties down type, default, range and description
    // together. Changing any of them in the component means changing this line.
    EXPECT_NE(text.out.find("| `fontSize` | int | `24` | 1 to 500 | Height of the letters in pixels. |"), std::string::npos)
        << text.out;
    // The keys of an object come first, with the limits the loader holds them to.
    EXPECT_LT(all.out.find("## Scene objects"), all.out.find("## AIBrakeSector"));
    EXPECT_NE(all.out.find("| `position` | vector3 | `[0, 0, 0]` | -1000000 to 1000000 |"), std::string::npos);
    // Asked for one class, the reference must leave out the others; Rigidbody stands for them, as
    // it is known to be in the full list.
    EXPECT_EQ(text.out.find("## Rigidbody"), std::string::npos);
    SimRun unknown = sim({"--list-components", "Txet"});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_NE(unknown.err.find("unknown component class \"Txet\""), std::string::npos) << unknown.err;
}

// --bench plays every level of a build to its end window and prints one row per level; an
// unknown build is refused with the known ones named.
TEST_F(Sim, BenchPlaysEveryLevelOfABuildToItsEnd) {
    SimRun r = sim({"--bench", "rally", "--dt", "0.04"});
    ASSERT_EQ(r.code, 0) << r.err;
    // Rally has ten levels, and each needs a row of its own.
    for (int n = 1; n <= 10; ++n) {
        // The closing " |" keeps level 1 from matching the row of level 10.
        std::string row = "| rally | " + std::to_string(n) + " |";
        auto at = r.out.find(row);
        ASSERT_NE(at, std::string::npos) << row << "\n" << r.out;
        // Cuts out just this row, from its start up to the line break, so that "complete" in
        // another level's row can't count for this one.
        std::string line = r.out.substr(at, r.out.find('\n', at) - at);
        EXPECT_NE(line.find("| complete |"), std::string::npos) << line;
    }
    EXPECT_EQ(r.out.find("| campaign |"), std::string::npos) << "only the named build";
    EXPECT_NE(r.out.find("lowest ratio:"), std::string::npos) << r.out;

    SimRun bad = sim({"--bench", "nowhere"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("unknown build \"nowhere\" (known: campaign, missions, rally, cargo, rescue, garage, race)"),
              std::string::npos)
        << bad.err;
}

namespace {

// A store another program holds locked at start and frees during the run: the run starts
// after a short wait, the value given on the command line is saved at the exit once the lock
// is gone, and the trace's end line stays the last line, after the save's own log line.
TEST(SimLockedStore, TheRunPlaysOnSavesWhenTheLockFreesAndEndsTheTraceLast) {
    test::TempDir dir;
    const auto store = dir.path() / "prefs.sqlite3";
    // Creates the store with its prefs table and a first value of 2. The UPDATE below needs that
    // table, and the 2 lets the last check tell a saved 5 from an old value.
    ASSERT_EQ(test::runSim(dir.path(), {"--frames", "1", "--pref", "unLock=2"}).code, 0);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &holder), SQLITE_OK);
    // The UPDATE changes nothing but makes this connection a writer. In SQLite's exclusive locking
    // mode the file lock outlasts the transaction, so the ROLLBACK alone wouldn't free the store;
    // closing the connection does.
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET value = value;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(holder);
    // Freed after the start's wait has given up, while the run goes on or waits at its save.
    std::thread release([holder] {
        // Real time, unlike the run's --seconds, which counts simulated time: 2 s at 0.1 s a frame
        // are 20 frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        // The thread has the connection to itself once it starts, and it alone closes it; the test
        // must not use holder after that.
        sqlite3_close(holder);
    });
    SimRun r = test::runSim(dir.path(), {"--seconds", "2", "--dt", "0.1", "--trace", "-", "--pref", "unLock=5"});
    // Joined before the first ASSERT that follows: a failing ASSERT returns from the test, and
    // destroying a thread that is still joinable ends the whole program.
    release.join();
    ASSERT_EQ(r.code, 0) << r.err;
    auto events = r.events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["kind"], "end") << r.out;
    // The log line is the evidence that the run really met the lock and saw it go, instead of
    // starting after it was freed.
    bool freed = false;
    for (auto& e : r.ofKind("log")) freed = freed || e["text"].get<std::string>().find("is free again") != std::string::npos;
    EXPECT_TRUE(freed) << "the lock was freed before the run's save point gave up; " << r.out;
    // A new run of one frame without --pref, so the 5 can only come from the store.
    EXPECT_EQ(test::runSim(dir.path(), {"--frames", "1", "--trace", "-"}).ofKind("end").at(0)["prefs"]["unLock"], 5);
}

}  // namespace
