// convoy-sim --serve (the step protocol: one JSON request a line in, one JSON answer a line
// out) and --list-objects, end to end: the real binary, frame loop and scene files.
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/EngineFixture.h"
#include "support/SimProcess.h"

namespace {

using nlohmann::json;

// Every line of stdout parsed; a line that is not JSON fails the test (stdout holds answers only).
std::vector<json> answers(const test::SimRun& r) {
    std::vector<json> v;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        json j = json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << "not an answer: " << line;
        v.push_back(j);
    }
    return v;
}

std::string lines(const std::vector<std::string>& requests) {
    std::string s;
    for (auto& r : requests) s += r + "\n";
    return s;
}

// One process answers the whole table in order: each request's answer is an error naming what
// is wrong (the text given), or a step's answer at the frame given; the run goes on after errors.
TEST(SimServe, RequestsAndTheirAnswers) {
    struct Case {
        std::string request;
        std::string error;  // a part of the error; empty: a step's answer
        long long frame = -1;
    };
    const std::vector<Case> table{
        {R"({"step": 0})", "", 0},
        {R"({"step": 2})", "", 2},
        {R"({"stpe": 1})", "request 3: unknown key \"stpe\" (keys: step, do, reset, quit)"},
        {"not json", "request 4: column 2: not valid JSON"},
        {"", "request 5: column 1: not valid JSON"},
        {"[1]", "a request is a JSON object"},
        {"{}", "needs one of \"step\", \"reset\" or \"quit\""},
        {R"({"step": 1, "quit": true})", "needs one of \"step\", \"reset\" or \"quit\""},
        {R"({"step": 1, "step": 2})", "\"step\" given twice"},
        {R"({"reset": true, "do": []})", "\"do\" goes with \"step\""},
        {R"({"reset": false})", "\"reset\" must be true, got false"},
        {R"({"quit": 1})", "\"quit\" must be true, got 1"},
        {R"({"step": -1})", "\"step\" must be a whole number of frames from 0 to 100000, got -1"},
        {R"({"step": 100001})", "from 0 to 100000, got 100001"},
        {R"({"step": 18446744073709551615})", "from 0 to 100000, got 18446744073709551615"},
        {R"({"step": 1e30})", "from 0 to 100000, got 1e+30"},
        {R"({"step": 1.5})", "from 0 to 100000, got 1.5"},
        {R"({"step": "3"})", "from 0 to 100000, got \"3\""},
        {R"({"step": 1, "do": {}})", "\"do\": a list of actions"},
        {R"({"step": 1, "do": [{"do": "fly"}]})", "\"do\": action 0 (fly): unknown action"},
        {R"({"step": 1, "do": [{"at": 0, "do": "key", "key": "A", "held": true}]})",
         "\"do\": action 0: takes no \"at\": the actions of a request apply at once"},
        {R"({"step": 1, "do": [{"do": "axis", "name": "Verticle", "value": 1}]})",
         "unknown axis \"Verticle\" (known: Horizontal, Vertical)"},
        {R"({"step": 1, "do": [{"do": "pad", "axis": "leftx", "value": 1}]})", "\"do\": action 0 (pad): no pad is plugged in"},
        {R"({"step": 1, "do": [{"do": "pad", "plug": true}]})", "", 3},
        // The pad plugged in by the request before is still in.
        {R"({"step": 1, "do": [{"do": "pad", "axis": "leftx", "value": 0.5}]})", "", 4},
        {R"({"step": 1, "do": [{"do": "pad", "plug": true}]})", "the pad is plugged in already"},
        {R"({"step": 1, "do": [{"do": "press", "binding": "Nope.op"}]})", "\"Nope.op\" is not a registered Class.operation"},
        // Refused before any frame: the frame stands.
        {R"({"step": 5, "do": [{"do": "key", "key": "A", "held": true}, {"do": "press", "object": "/Nope"}]})",
         "requested action 1 (press /Nope at", 4},
        {R"({"step": 1, "do": [{"do": "key", "key": "A", "held": false}]})", "", 5},
    };
    std::vector<std::string> requests;
    for (auto& c : table) requests.push_back(c.request);
    requests.push_back(R"({"quit": true})");
    requests.push_back(R"({"step": 1})");  // never read: the run has ended
    test::TempDir dir;
    test::SimRun r = test::runSimWithInput(dir.path(), {"--build", "rally", "--serve"}, lines(requests));
    ASSERT_EQ(r.code, 0) << r.err;
    auto got = answers(r);
    ASSERT_EQ(got.size(), table.size() + 1) << r.out;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Case& c = table[i];
        const json& a = got[i];
        SCOPED_TRACE(c.request);
        if (c.error.empty()) {
            EXPECT_FALSE(a.contains("error")) << a;
            EXPECT_EQ(a.value("frame", -1LL), c.frame) << a;
            EXPECT_TRUE(a["events"].is_array()) << a;
        } else {
            ASSERT_TRUE(a.contains("error")) << a;
            EXPECT_NE(a["error"].get<std::string>().find(c.error), std::string::npos) << a["error"];
            if (c.frame >= 0) {
                EXPECT_EQ(a.value("frame", -1LL), c.frame) << a;
            }
        }
    }
    // The answer to quit: the run's last event, with the store.
    const json& last = got.back();
    ASSERT_EQ(last["events"].size(), 1u) << last;
    EXPECT_EQ(last["events"][0]["kind"], "end");
    EXPECT_EQ(last["events"][0]["prefs"]["SoundOn"], "True");
    // The first answer carries the start's events: the scene load at frame 0.
    bool scene = false;
    for (auto& e : got[0]["events"]) scene = scene || (e["kind"] == "scene" && e["name"] == "MainMenu");
    EXPECT_TRUE(scene) << got[0];
}

// A run of a rally stage under the autopilot, a reset, and the same run again: the same events,
// and the same as a new process's, whose trace is the same as a batch run's with a timeline.
// The finished stage writes its progress: after the reset the store is as it was at start.
TEST(SimServe, AResetRunIsAFreshProcessRun) {
    const std::vector<std::string> options{"--build", "rally", "--scene", "1", "--autopilot", "--seed", "7",
                                           "--watch", "/Canvas/CompleteWindow", "--watch", "/Vehicle",
                                           "--value", "AdManager._instance", "--sample", "2"};
    // 30 frames, a pad plugged in (its log line), then the stage to its end and a little more.
    const std::vector<std::string> run{R"({"step": 30})", R"({"step": 1, "do": [{"do": "pad", "plug": true}]})",
                                       R"({"step": 1400})"};
    std::vector<std::string> twice = run;
    twice.push_back(R"({"reset": true})");
    twice.insert(twice.end(), run.begin(), run.end());
    twice.push_back(R"({"reset": true})");
    twice.push_back(R"({"quit": true})");

    test::TempDir dir, fresh, batch;
    auto withOptions = [&](std::vector<std::string> more) {
        std::vector<std::string> all = options;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    test::SimRun a = test::runSimWithInput(dir.path(), withOptions({"--serve"}), lines(twice));
    ASSERT_EQ(a.code, 0) << a.err;
    auto got = answers(a);
    ASSERT_EQ(got.size(), 2 * run.size() + 3) << a.out;

    // Run 1: the answers before the first reset. Run 2: the first reset's answer (the start's
    // events) and the answers after it.
    json first = json::array(), second = json::array();
    for (std::size_t i = 0; i < run.size(); ++i)
        for (auto& e : got[i]["events"]) first.push_back(e);
    for (std::size_t i = run.size(); i < 2 * run.size() + 1; ++i)
        for (auto& e : got[i]["events"]) second.push_back(e);
    EXPECT_EQ(got[run.size()]["frame"], 0);
    EXPECT_EQ(got[run.size()]["t"], 0.0);
    bool completed = false;
    for (auto& e : first)
        completed = completed || (e["kind"] == "watch" && e["target"] == "/Canvas/CompleteWindow" && e["active"] == true);
    ASSERT_TRUE(completed) << "the stage was not finished: " << first.dump();
    EXPECT_EQ(first, second);

    // The last reset after a finished stage, then quit: the store as at start, no progress in it.
    const json& end = got.back()["events"].back();
    ASSERT_EQ(end["kind"], "end") << got.back();
    EXPECT_EQ(end["prefs"], json({{"SoundOn", "True"}}));

    // A new process, asked the same.
    test::SimRun b = test::runSimWithInput(fresh.path(), withOptions({"--serve"}), lines(run));
    ASSERT_EQ(b.code, 0) << b.err;
    json third = json::array();
    for (auto& answer : answers(b))
        for (auto& e : answer["events"]) third.push_back(e);
    EXPECT_EQ(first, third);

    // A batch run with the pad plugged in on the timeline before frame 31 (t 0.5033 s).
    auto timeline = batch.write("pad.json", R"([{"at": 0.5, "do": "pad", "plug": true}])");
    test::SimRun c = test::runSim(batch.path(), withOptions({"--timeline", timeline.string(), "--frames", "1431",
                                                             "--trace", "-"}));
    ASSERT_EQ(c.code, 0) << c.err;
    json traced = json::array();
    for (auto& e : c.events())
        if (e["kind"] != "end") traced.push_back(e);
    EXPECT_EQ(first, traced);
}

// The object paths of a small scene, in scene order, inactive objects and templates' copies
// included, each path the one a timeline or --watch takes; with --components, the classes.
TEST(SimServe, ListObjectsPrintsTheScenesPaths) {
    test::TempDir level;
    level.write("builds/tiny.json", R"({"name": "tiny", "scenes": [{"index": 0, "name": "A", "file": "scenes/a.json"}]})");
    level.write("scenes/a.json", R"({"objects": [
        {"name": "Truck", "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}],
         "children": [{"name": "Cab", "children": [{"name": "Seat"}]}, {"name": "Hidden Light", "active": false,
                       "components": [{"type": "Light"}]}]},
        {"name": "Canvas", "components": [{"type": "Text"}], "children": [{"name": "Play"}]}
    ]})");
    test::TempDir run;
    test::SimRun paths = test::runSim(run.path(), {"--build", "tiny", "--assets", level.path().string(), "--list-objects"});
    ASSERT_EQ(paths.code, 0) << paths.err;
    EXPECT_EQ(paths.out, "/Truck\n/Truck/Cab\n/Truck/Cab/Seat\n/Truck/Hidden Light\n/Canvas\n/Canvas/Play\n");
    test::SimRun classes =
        test::runSim(run.path(), {"--build", "tiny", "--assets", level.path().string(), "--list-objects", "--components"});
    ASSERT_EQ(classes.code, 0) << classes.err;
    EXPECT_EQ(classes.out,
              "/Truck\n  Rigidbody\n  BoxCollider\n/Truck/Cab\n/Truck/Cab/Seat\n/Truck/Hidden Light\n  Light\n"
              "/Canvas\n  Text\n/Canvas/Play\n");

    // Two siblings of one name: the second is listed, and told on stderr to have no path of its own.
    level.write("scenes/a.json", R"({"objects": [{"name": "Cone"}, {"name": "Cone"}]})");
    test::SimRun twins = test::runSim(run.path(), {"--build", "tiny", "--assets", level.path().string(), "--list-objects"});
    ASSERT_EQ(twins.code, 0) << twins.err;
    EXPECT_EQ(twins.out, "/Cone\n/Cone\n");
    EXPECT_NE(twins.err.find("warning: /Cone: the path finds another object"), std::string::npos) << twins.err;

    // The options a run takes and --list-objects does not.
    for (const char* other : {"--check", "--frames", "--timeline", "--trace"}) {
        std::vector<std::string> args{"--build", "tiny", "--assets", level.path().string(), "--list-objects", other};
        if (std::string(other) != "--check") args.push_back(std::string(other) == "--frames" ? "3" : "x");
        test::SimRun bad = test::runSim(run.path(), args);
        EXPECT_EQ(bad.code, 2) << other;
        EXPECT_NE(bad.err.find("excludes"), std::string::npos) << other << ": " << bad.err;
    }
    test::SimRun lone = test::runSim(run.path(), {"--build", "tiny", "--assets", level.path().string(), "--components"});
    EXPECT_EQ(lone.code, 2);
    EXPECT_NE(lone.err.find("--list-objects"), std::string::npos) << lone.err;
}

}  // namespace
