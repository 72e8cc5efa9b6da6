// convoy-sim's press action: through the UI hit-testing, by object or by binding.
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "support/SimProcess.h"

namespace {

// A menu whose play button is covered by an active lock at its centre; a second button with
// the same binding is uncovered.
const char* kScene = R"({"objects": [
  {"name": "Menu", "components": [{"type": "DemoMenu"}]},
  {"name": "Canvas", "components": [{"type": "Panel", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0],
     "takesPresses": false}}],
   "children": [
     {"name": "Play", "components": [{"type": "Button", "fields": {"size": [200, 80],
        "onClick": {"object": "/Menu", "component": "DemoMenu", "op": "Play"}}}]},
     {"name": "Lock", "components": [{"type": "Image", "fields": {"size": [60, 60]}}]},
     {"name": "Open", "components": [{"type": "Button", "fields": {"size": [200, 80], "position": [0, 200],
        "onClick": {"object": "/Menu", "component": "DemoMenu", "op": "Play"}}}]}]}]})";

// Each case runs convoy-sim on a small two-scene build with a timeline holding one press, and
// judges the run from outside. A press that reaches a button bound to DemoMenu.Play loads
// LevelSelection, which then shows in the trace. A press caught by the lock does nothing and still
// ends with code 0, while a press on an object that does not exist ends with code 2 and a message.
struct PressCase {
    const char* what;
    std::string timeline;
    int code;
    // Checked both ways, so false means the scene must not appear. Pressing by binding gives false
    // although Open is free: the press goes to Play, the first bound button, whose centre is under
    // the lock, and does not move on to Open.
    bool loadsLevelSelection;
    // Part of stderr; when empty, stderr is not looked at.
    std::string message;
};

class SimPress : public ::testing::TestWithParam<PressCase> {};

TEST_P(SimPress, GoesThroughTheHitTesting) {
    const PressCase& c = GetParam();
    test::TempDir dir;
    // The command line names no build, so the run relies on campaign being the default.
    dir.write("builds/campaign.json", R"({"name": "campaign", "scenes": [
        {"index": 0, "name": "MainMenu", "file": "scenes/menu.json"},
        {"index": 1, "name": "LevelSelection", "file": "scenes/empty.json"}]})");
    dir.write("scenes/menu.json", kScene);
    dir.write("scenes/empty.json", R"({"objects": []})");
    auto timeline = dir.write("timeline.json", c.timeline);
    // The presses come at 0.5 s, which leaves 2.5 s for the scene to load before the run ends.
    test::SimRun r = test::runSim(dir.path(), {"--assets", dir.path().string(), "--timeline", timeline.string(),
                                               "--seconds", "3", "--trace", "-"});
    ASSERT_EQ(r.code, c.code) << c.what << "\n" << r.err;
    // The trace is searched as plain text, so the pattern has to match its compact JSON, with no
    // space after the colon.
    EXPECT_EQ(r.out.find("\"name\":\"LevelSelection\"") != std::string::npos, c.loadsLevelSelection) << c.what << "\n" << r.out;
    if (!c.message.empty()) {
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << "\n" << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SimPress,
    ::testing::Values(
        PressCase{"the lock covers the button's centre", R"([{"at": 0.5, "do": "press", "object": "/Canvas/Play"}])", 0,
                  false, ""},
        PressCase{"an uncovered button plays", R"([{"at": 0.5, "do": "press", "object": "/Canvas/Open"}])", 0, true, ""},
        PressCase{"by binding: the first bound button, covered", R"([{"at": 0.5, "do": "press", "binding": "DemoMenu.Play"}])", 0, false, ""},
        PressCase{"a press on the lock itself is swallowed", R"([{"at": 0.5, "do": "press", "object": "/Canvas/Lock"}])", 0,
                  false, ""},
        PressCase{"an object that is not there", R"([{"at": 0.5, "do": "press", "object": "/Canvas/Nope"}])", 2, false,
                  "(press /Canvas/Nope at 0.5 s): no object /Canvas/Nope"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
