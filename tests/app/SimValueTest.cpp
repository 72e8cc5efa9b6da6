// convoy-sim's --value and list-element targets, end to end on small scenes in a scratch
// asset folder: first reports, changes, scene loads, elements that appear with a scene.
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/EngineFixture.h"
#include "support/SimProcess.h"

namespace {

using nlohmann::json;
using test::SimRun;

// Scene 0: a level-selection screen with a scroll view, a caption and a route of two stops;
// scene 2: a level whose route waits for three objects, the second inactive.
class SimValues : public ::testing::Test {
protected:
    // The constructor writes the whole asset folder before a test starts a run: one build listing
    // the scenes by index, two scene files and a timeline. The scene indices are 0 and 2 with no
    // 1, and the objects that the targets name exist in only one of the scenes, except /Route,
    // which both have.
    SimValues() {
        assets.write("builds/campaign.json", R"({"name": "campaign", "scenes": [
            {"index": 0, "name": "Select", "file": "scenes/select.json"},
            {"index": 2, "name": "Level", "file": "scenes/level.json"}]})");
        assets.write("scenes/select.json", R"({"objects": [
            {"name": "Loading", "active": false},
            {"name": "Selector", "components": [{"type": "Level_Selection", "fields": {"Loading": "/Loading"}}]},
            {"name": "Canvas", "components": [{"type": "Panel"}], "children": [
              {"name": "Bar", "components": [{"type": "Scrollbar"}]},
              {"name": "View", "components": [{"type": "ScrollRect", "fields": {"scrollbar": "/Canvas/Bar"}}]},
              {"name": "Caption", "components": [{"type": "Text", "fields": {"text": "Pick a level"}}]}]},
            {"name": "Route", "components": [{"type": "LevelRoute", "fields": {"waitFor": ["/Loading", "/Canvas"]}}]}]})");
        assets.write("scenes/level.json", R"({"objects": [
            {"name": "A"}, {"name": "B", "active": false}, {"name": "C"},
            {"name": "Route", "components": [{"type": "LevelRoute", "fields": {"waitFor": ["/A", "/B", "/C"]}}]}]})");
        // Both calls fall inside the one second that sim() runs. At 0.2 s the scroll bar moves to
        // 0.75 while scene 0 is still up, and at 0.5 s the click asks for the level. If the click
        // came first, the bar would be gone before its change could be reported.
        timeline = assets.write("timeline.json", R"([
            {"at": 0.2, "do": "call", "object": "/Canvas/Bar", "component": "Scrollbar", "op": "setValue", "args": [0.75]},
            {"at": 0.5, "do": "call", "component": "Level_Selection", "op": "Click_Level3"}])");
    }
    // Takes the caller's options by value and appends the four that these scenes need, each as a
    // name followed by its value. A test therefore passes only its own --value or --watch options.
    SimRun sim(std::vector<std::string> args) {
        for (const char* a : {"--assets", "--timeline", "--seconds", "--trace"}) {
            args.push_back(a);
            // The std::string on the right makes these comparisons go by content; two const char
            // pointers would be compared by address. The last branch is the value for --trace.
            args.push_back(a == std::string("--assets")     ? assets.path().string()
                           : a == std::string("--timeline") ? timeline.string()
                           : a == std::string("--seconds")  ? "1"
                                                            : "-");
        }
        return test::runSim(dir.path(), args);
    }
    // The reports of one target, in order.
    static std::vector<json> of(const SimRun& r, const std::string& kind, const std::string& target) {
        // Keeping the order of the trace lets a test read the result as a history: [0] is the
        // first report, [1] the first change.
        std::vector<json> v;
        for (auto& e : r.ofKind(kind))
            if (e["target"] == target) v.push_back(e);
        return v;
    }
    // The run gets two separate folders: assets is what --assets points to, and dir is handed to
    // runSim. The timeline file lies inside assets, so its path is valid only as long as that
    // folder exists.
    test::TempDir assets, dir;
    std::filesystem::path timeline;
};

// One run watches all the targets at once, and each must produce exactly its listed values. The
// bar, for example, reads 0 at the start, 0.75 after the call at 0.2 s and null once the level has
// replaced the scene, so a repeated report of an unchanged value would fail the count.
TEST_F(SimValues, ReportFirstValuesAndChanges) {
    struct Expect {
        const char* target;
        std::vector<json> values;  // in order
    } expect[] = {
        {"Level_Selection.isLevel_3", {false, true}},  // a class-level value
        {"ScrollRect.scrollbar", {0, 0.75, nullptr}},  // a reference to a widget: its position; gone with the scene
        {"/Canvas/Caption:Text.text", {"Pick a level", nullptr}},
        {"Level_Selection.Loading", {"/Loading", nullptr}},  // a reference to an object: its path
        {"LevelRoute.waitFor[0]", {"/Loading", "/A"}},
        {"LevelRoute.waitFor[2]", {"/C"}},  // past the end until the level comes
        {"LevelRoute.waitFor", {json::array({"/Loading", "/Canvas"}), json::array({"/A", "/B", "/C"})}},
    };
    std::vector<std::string> args;
    for (auto& e : expect) args.insert(args.end(), {"--value", e.target});
    SimRun r = sim(args);
    ASSERT_EQ(r.code, 0) << r.err;
    auto scenes = r.ofKind("scene");
    // One report for the starting scene and one for the level that the click loads. The second
    // one's frame is the reference for the checks below.
    ASSERT_EQ(scenes.size(), 2u) << r.out;
    const json loaded = scenes[1]["frame"];
    for (auto& e : expect) {
        auto reports = of(r, "value", e.target);
        // The sizes have to match before the loop indexes e.values and before reports[0] is read,
        // so this is an ASSERT that leaves the test.
        ASSERT_EQ(reports.size(), e.values.size()) << e.target << "\n" << r.out;
        for (std::size_t i = 0; i < reports.size(); ++i) EXPECT_EQ(reports[i]["value"], e.values[i]) << e.target << " #" << i;
        // A target that resolves in scene 0 is reported on frame 1. waitFor[2] is the exception:
        // the list has two entries there, so its first report comes on the frame that loads the
        // level.
        EXPECT_EQ(reports[0]["frame"], std::string(e.target) == "LevelRoute.waitFor[2]" ? loaded : json(1)) << e.target;
    }
    auto bar = of(r, "value", "ScrollRect.scrollbar");
    // The call takes effect on a frame near 0.2 s, not at that exact time, so a t from 0.18 to
    // 0.22 passes.
    EXPECT_NEAR(bar[1]["t"].get<double>(), 0.2, 0.02);
    EXPECT_EQ(bar[2]["frame"], loaded);
    EXPECT_EQ(of(r, "value", "Level_Selection.isLevel_3")[1]["frame"], loaded)
        << "the level button sets its flag as it asks for the level scene";
}

// The scenes give the old and the new object at indices 0 and 1 opposite active flags, /Loading
// off and /A on, /Canvas on and /B off. The flag in the report thus shows which object the element
// names after the load.
TEST_F(SimValues, WatchesFollowListElements) {
    SimRun r = sim({"--watch", "LevelRoute.waitFor[1]", "--watch", "LevelRoute.waitFor[2]", "--watch",
                    "/Route:LevelRoute.waitFor[0]"});
    ASSERT_EQ(r.code, 0) << r.err;
    auto second = of(r, "watch", "LevelRoute.waitFor[1]");
    ASSERT_EQ(second.size(), 2u) << r.out;
    EXPECT_EQ(second[0]["active"], true) << "/Canvas";
    EXPECT_EQ(second[1]["active"], false) << "/B";
    auto third = of(r, "watch", "LevelRoute.waitFor[2]");
    ASSERT_EQ(third.size(), 1u) << "not reported while past the end\n" << r.out;
    EXPECT_EQ(third[0]["active"], true);
    EXPECT_EQ(third[0]["frame"], r.ofKind("scene")[1]["frame"]);
    auto first = of(r, "watch", "/Route:LevelRoute.waitFor[0]");
    ASSERT_EQ(first.size(), 2u) << r.out;
    EXPECT_EQ(first[0]["active"], false) << "/Loading";
    EXPECT_EQ(first[1]["active"], true) << "/A";
}

// No --assets and no timeline here, so the run uses the program's default assets. Three reports
// for three targets over three frames means each value was reported once and did not change, and
// the indices below rely on the reports coming in the order of the options.
TEST_F(SimValues, ShippedScenesReadAssetsAndClassValues) {
    SimRun r = test::runSim(dir.path(), {"--frames", "3", "--trace", "-", "--value", "LiveMenu.Click_Sound", "--value",
                                         "LiveMenu.musicBool", "--value", "Play_Level.levelNo"});
    ASSERT_EQ(r.code, 0) << r.err;
    auto values = r.ofKind("value");
    ASSERT_EQ(values.size(), 3u) << r.out;
    EXPECT_EQ(values[0]["value"], "sounds/click.wav");
    EXPECT_EQ(values[1]["value"], true);
    EXPECT_EQ(values[2]["value"], 0);
}

}  // namespace
