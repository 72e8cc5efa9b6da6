// The first road-works level of the shipped missions build in convoy-sim, driven by a timeline:
// the dump truck is set down on markers in turn (as a player cutting across the grass from
// one to the next would reach them), then driven straight into the end of the road. Only a
// road laid with every marker has its end block, and only then does the run complete the
// level and store its progress. The HUD's progress line counts the pieces laid and tells the
// player to drive into the end block only once it is there.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/EngineFixture.h"
#include "support/SimProcess.h"

namespace {

using nlohmann::json;

// The markers of level 1 by tag, as the scene places them: [x, z].
std::vector<std::pair<std::string, json>> levelMarkers() {
    std::ifstream in(std::string(CONVOY_DEFAULT_ASSET_DIR) + "/scenes/missions/level1.json");
    json scene = json::parse(in);
    std::vector<std::pair<std::string, json>> out;
    for (auto& o : scene["objects"])
        if (o["name"] == "Level")
            for (auto& c : o["children"])
                if (c["name"] == "Markers")
                    for (auto& m : c["children"]) out.emplace_back(m["tag"], json{m["position"][0], m["position"][2]});
    return out;
}

struct RoadCase {
    const char* name;
    std::vector<std::string> markers;  // the truck is set down on these, in order
    bool completes;
    const char* line;  // the progress line at the end of the run
};

void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.name; }

const char* const kLine = "/Canvas/HUD/Progress/Text:Text.text";

class RoadWorks : public ::testing::TestWithParam<RoadCase> {
protected:
    test::TempDir dir;
};

TEST_P(RoadWorks, OnlyEveryMarkerOpensTheEndOfTheRoad) {
    const RoadCase& c = GetParam();
    auto markers = levelMarkers();
    ASSERT_GE(markers.size(), 9u);
    json timeline = json::array();
    double t = 0.5;
    for (const std::string& tag : c.markers) {
        json at;
        for (auto& [mt, p] : markers)
            if (mt == tag) at = p;
        ASSERT_FALSE(at.is_null()) << "no marker " << tag;
        timeline.push_back({{"at", t}, {"do", "move"}, {"object", "/Vehicle"}, {"position", {at[0], 0.6, at[1]}}});
        t += 0.6;
    }
    // The road's last piece runs straight along +z to the end block at z 190; the truck faces +z.
    timeline.push_back({{"at", t}, {"do", "move"}, {"object", "/Vehicle"}, {"position", {0, 0.6, 176}}});
    timeline.push_back({{"at", t + 0.3}, {"do", "axis"}, {"name", "Vertical"}, {"value", 1}});
    std::ofstream(dir.path() / "drive.json") << timeline.dump();

    test::SimRun r = test::runSim(dir.path(), {"--build", "missions", "--scene", "1", "--pref", "count=0", "--seconds",
                                               std::to_string(t + 7), "--dt", "0.04", "--timeline",
                                               (dir.path() / "drive.json").string(), "--trace", "-", "--watch",
                                               "/Canvas/CompleteWindow", "--watch", "/Level/Roads/Road9/EndBlock",
                                               "--value", kLine});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(!r.firstActive("/Canvas/CompleteWindow").is_null(), c.completes) << r.out;
    EXPECT_EQ(!r.firstActive("/Level/Roads/Road9/EndBlock").is_null(), c.completes) << "the end block";
    auto end = r.ofKind("end");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0]["prefs"]["count"], c.completes ? 1 : 0) << "progress only with the whole road";

    std::vector<std::string> lines;
    for (auto& e : r.ofKind("value"))
        if (e["target"] == kLine && e["value"].is_string()) lines.push_back(e["value"]);
    ASSERT_FALSE(lines.empty()) << r.out;
    EXPECT_EQ(lines.front(), "Road laid 0/9: drive over the markers");
    EXPECT_EQ(lines.back(), c.line);
    for (const std::string& l : lines)
        EXPECT_EQ(l.find("end block") != std::string::npos, l == lines.back() && c.completes)
            << "the end block's step only with the end block: " << l;
}

INSTANTIATE_TEST_SUITE_P(
    Level1, RoadWorks,
    ::testing::Values(RoadCase{"FirstThreeAndTheLastMarker", {"aaa", "bbb", "ccc", "jjj"}, false,
                               "Road laid 4/9: drive over the markers"},
                      RoadCase{"EveryMarkerButOne", {"aaa", "bbb", "ccc", "ddd", "eee", "fff", "ggg", "jjj"}, false,
                               "Road laid 8/9: drive over the markers"},
                      RoadCase{"EveryMarker", {"aaa", "bbb", "ccc", "ddd", "eee", "fff", "ggg", "iii", "jjj"}, true,
                               "Road laid 9/9: drive into the end block"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
