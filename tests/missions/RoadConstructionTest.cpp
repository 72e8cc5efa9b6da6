// Road construction: road_contruction and smooth_road lay their pieces as the vehicle reaches
// the tagged markers; the stone routine; the road's end showing only with the whole road;
// control2 ending the task. Real physics: the vehicle
// is moved into the markers by hand.
#include <set>

#include "missions/control2.h"
#include "platform/gui/Text.h"
#include "missions/road_contruction.h"
#include "MissionScenes.h"

namespace {

using namespace test::missions;

// Each tag doubles as the marker's object name, so a test reaches a marker with touch("/aaa"). The
// position in this list also sets where roadScene puts the marker.
const std::vector<std::string> kTags{"aaa", "bbb", "ccc", "ddd", "eee", "fff", "ggg",
                                     "hhh", "iii", "jjj", "kkk", "lll", "mmm"};

// Builds the two road components for the vehicle, wiring each field roadN to the object path of
// piece N: nine under /RC for road_contruction, twelve under /SR for smooth_road. These paths must
// match the groups that roadScene creates. Anything in extra goes on the same vehicle after them,
// which is how TaskEnd adds control2.
Json roadComponents(Json extra = Json::array()) {
    Json rc = {{"stone", "/Stone"}, {"particle", "/Particle"}};
    for (int i = 1; i <= 9; ++i) rc["road" + std::to_string(i)] = "/RC/road" + std::to_string(i);
    Json sr = Json::object();
    for (int i = 1; i <= 12; ++i) sr["road" + std::to_string(i)] = "/SR/road" + std::to_string(i);
    Json comps = Json::array({cs::component("road_contruction", rc), cs::component("smooth_road", sr)});
    for (auto& c : extra) comps.push_back(c);
    return comps;
}

// The vehicle carries both road classes; one marker per tag (and an untagged one and one
// with a tag outside the table) along x.
Json roadScene(Json extra = Json::array()) {
    std::vector<std::string> rc, sr;
    for (int i = 1; i <= 9; ++i) rc.push_back("road" + std::to_string(i));
    for (int i = 1; i <= 12; ++i) sr.push_back("road" + std::to_string(i));
    Json objects = Json::array({vehicle(roadComponents(extra)), group("RC", rc), group("SR", sr), cs::object("Stone"),
                                cs::object("Particle"), marker("untagged", -20, ""), marker("zzz", -40, "zzz")});
    // Markers stand 20 apart, starting at 20: "aaa" at 20, "bbb" at 40, up to "mmm" at 260. The
    // two that should do nothing lie on the negative side, clear of the row.
    for (std::size_t i = 0; i < kTags.size(); ++i) objects.push_back(marker(kTags[i], 20.0f * (i + 1), kTags[i]));
    return objects;
}

class Road : public MissionTest {
protected:
    // Returns the 1-based numbers of the pieces now showing. Comparing the whole set catches a
    // piece shown by mistake as well as one that is missing.
    std::set<int> shownPieces(const std::string& group, int count) {
        std::set<int> out;
        for (int i = 1; i <= count; ++i)
            if (shown("/" + group + "/road" + std::to_string(i))) out.insert(i);
        return out;
    }
};

TEST_F(Road, StartHidesEveryPieceTheStoneAndTheParticleEffect) {
    start(roadScene());
    EXPECT_TRUE(shownPieces("RC", 9).empty());
    EXPECT_TRUE(shownPieces("SR", 12).empty());
    EXPECT_FALSE(shown("/Stone"));
    EXPECT_FALSE(shown("/Particle"));
}

// One row of the marker table: what must be visible once the vehicle has touched this marker and
// no other.
struct MarkerCase {
    const char* marker;
    std::set<int> construction;  // road_contruction pieces shown
    std::set<int> smooth;        // smooth_road pieces shown
    bool particle;
};

// Road already brings in the gtest base class, so only the parameter interface is added here;
// TestWithParam would bring in that base a second time.
class RoadMarker : public Road, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(RoadMarker, AMarkerShowsItsPiecesAndNothingElse) {
    const MarkerCase& c = GetParam();
    start(roadScene());
    for (int pass = 0; pass < 2; ++pass) {  // a second pass changes nothing visible
        touch(std::string("/") + c.marker);
        EXPECT_EQ(shownPieces("RC", 9), c.construction) << c.marker << " pass " << pass;
        EXPECT_EQ(shownPieces("SR", 12), c.smooth) << c.marker << " pass " << pass;
        EXPECT_EQ(shown("/Particle"), c.particle) << c.marker;
        // This holds for "hhh" too, because its stone appears only after three seconds and both
        // passes are over before then.
        EXPECT_FALSE(shown("/Stone")) << c.marker;
        leave();
    }
}

// "hhh" lays no piece, so from "iii" on the piece number is one behind the tag's place in kTags:
// "iii" is the ninth tag but lays piece 8. The last three tags lay pieces 10 to 12 of the smooth
// road only and leave the particle effect off.
INSTANTIATE_TEST_SUITE_P(
    Table, RoadMarker,
    ::testing::Values(MarkerCase{"aaa", {1}, {1}, true}, MarkerCase{"bbb", {2}, {2}, true},
                      MarkerCase{"ccc", {3}, {3}, true}, MarkerCase{"ddd", {4}, {4}, true},
                      MarkerCase{"eee", {5}, {5}, true}, MarkerCase{"fff", {6}, {6}, true},
                      MarkerCase{"ggg", {7}, {7}, true}, MarkerCase{"hhh", {}, {}, false},
                      MarkerCase{"iii", {8}, {8}, true}, MarkerCase{"jjj", {9}, {9}, true},
                      MarkerCase{"kkk", {}, {10}, false}, MarkerCase{"lll", {}, {11}, false},
                      MarkerCase{"mmm", {}, {12}, false}, MarkerCase{"untagged", {}, {}, false},
                      MarkerCase{"zzz", {}, {}, false}),
    [](const auto& info) { return std::string(info.param.marker); });

// Each touch of "hhh" starts its own three-second wait. With touches at about 0 s and 1 s, the
// stone shows at 3 s, "jjj" hides it at 3.5 s, and the second wait shows it again at about 4 s.
// The "jjj" touch has to fall between the two showings, or the test could not tell the routines
// apart.
TEST_F(Road, TwoStoneMarkersShowTheStoneThreeSecondsAfterEachAndJjjOnlyHidesItUntilThen) {
    start(roadScene());
    double t0 = touch("/hhh");
    leave();
    runUntil(t0, 1);
    double t1 = touch("/hhh");  // about 1 s after the first
    leave();
    EXPECT_NEAR(showsAfter("/Stone", t0), 3, 1e-6) << "the first routine";
    runUntil(t0, 3.5);
    touch("/jjj");
    EXPECT_FALSE(shown("/Stone")) << "\"jjj\" clears the stone away";
    EXPECT_TRUE(shown("/RC/road9"));
    EXPECT_NEAR(showsAfter("/Stone", t1), 3, 1e-6) << "the second routine shows it again";
    leave();
    runUntil(t0, 10);
    EXPECT_TRUE(shown("/Stone")) << "no third routine hides it";
}

// The routine has used 1 s of its 3 s when time stops. The 100 paused frames add 2 s of unscaled
// time only, so the remaining 2 s of scaled time end 4 s of unscaled time after the pause began.
TEST_F(Road, PausingHoldsTheStoneRoutine) {
    start(roadScene());
    double t0 = touch("/hhh");
    leave();
    runUntil(t0, 1);
    world.setTimeScale(0);
    double u0 = world.time().unscaledTime;
    frames(100, kDt);
    EXPECT_FALSE(shown("/Stone"));
    world.setTimeScale(1);
    EXPECT_NEAR(showsAfter("/Stone", t0), 3, 1e-6) << "3 s of scaled time";
    EXPECT_NEAR(world.time().unscaledTime - u0, 4, 1e-6) << "2 s more after the 2 s paused";
}

TEST_F(Road, TheStoneRoutineStartsByName) {
    start(roadScene());
    double t0 = now();
    // No marker is touched here: the routine is started by the string "load", so renaming it
    // breaks this test even if the markers still work.
    comp<road_contruction>("/Car").startRoutine("load");
    EXPECT_NEAR(showsAfter("/Stone", t0), 3, 1e-6);
}

// [SECTION] The end of the road

// ShowWhenAllShown over each road's pieces: the road's end (an inactive object) shows only once
// every piece is laid, whichever markers were passed and in whatever order; the HUD's progress
// line (a ProgressCounter wired as the levels wire it) counts the pieces laid and moves to the
// end block's step only when the end shows.
struct EndCase {
    const char* name;
    std::vector<std::string> markers;  // passed in this order
    bool constructionEnd, smoothEnd;   // the ends shown
    const char* constructionLine;
    const char* smoothLine;
};

class RoadEnd : public Road, public ::testing::WithParamInterface<EndCase> {
protected:
    static Json pieces(const std::string& group, int count) {
        Json out = Json::array();
        for (int i = 1; i <= count; ++i) out.push_back("/" + group + "/road" + std::to_string(i));
        return out;
    }
    // Builds the object that watches one road: the group's End object is its only target, and the
    // pieces are the same paths the road component switches on.
    static Json watcher(const std::string& group, int count) {
        return cs::object("Watch" + group, {0, 0, 0},
                          Json::array({cs::component("ShowWhenAllShown", {{"pieces", pieces(group, count)},
                                                                          {"targets", Json::array({"/" + group + "End"})}})}));
    }
    // The counter writes into the Text on its own object. There is one more line than there are
    // steps: the first applies until the End object shows, the second after it. {a} becomes the
    // number of pieces showing and {A} the total, as in "4/9". The initial "?" makes a line that
    // was never written fail the comparison.
    static Json progress(const std::string& group, int count) {
        return cs::object(group + "Progress", {0, 0, 0},
                          Json::array({cs::component("Text", {{"text", "?"}}),
                                       cs::component("ProgressCounter",
                                                     {{"text", "/" + group + "Progress"},
                                                      {"steps", Json::array({"/" + group + "End"})},
                                                      {"lines", Json::array({"Road laid {a}/{A}: drive over the markers",
                                                                             "Road laid {a}/{A}: drive into the end block"})},
                                                      {"countA", pieces(group, count)}})}));
    }
    std::string line(const std::string& path) { return comp<eng::Text>(path).text; }
};

TEST_P(RoadEnd, TheEndShowsOnlyWithEveryPiece) {
    const EndCase& c = GetParam();
    Json objects = roadScene();
    // Both End objects start inactive, so one that is showing later must have been switched on by
    // its watcher.
    for (Json o : {watcher("RC", 9), watcher("SR", 12), progress("RC", 9), progress("SR", 12),
                   cs::inactive(cs::object("RCEnd")), cs::inactive(cs::object("SREnd"))})
        objects.push_back(o);
    start(objects);
    for (const std::string& m : c.markers) {
        touch("/" + m);
        leave();
    }
    // Gives the watchers and counters a frame to act on the last marker. In the "Start" case,
    // which passes no markers, it is the only frame the test body asks for.
    frames(1, kDt);
    EXPECT_EQ(shown("/RCEnd"), c.constructionEnd);
    EXPECT_EQ(shown("/SREnd"), c.smoothEnd);
    EXPECT_EQ(line("/RCProgress"), c.constructionLine);
    EXPECT_EQ(line("/SRProgress"), c.smoothLine);
}

// The markers that lay all nine construction pieces. "hhh" is left out because it lays none.
const std::vector<std::string> kNine{"aaa", "bbb", "ccc", "ddd", "eee", "fff", "ggg", "iii", "jjj"};
// Adds the three markers that only the smooth road answers to. It returns a fresh copy, so the
// table can append a second round to it.
std::vector<std::string> kTwelve() {
    std::vector<std::string> t = kNine;
    t.insert(t.end(), {"kkk", "lll", "mmm"});
    return t;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RoadEnd,
    ::testing::Values(
        EndCase{"Start", {}, false, false, "Road laid 0/9: drive over the markers", "Road laid 0/12: drive over the markers"},
        EndCase{"FirstThreeAndTheLast", {"aaa", "bbb", "ccc", "jjj"}, false, false,
                "Road laid 4/9: drive over the markers", "Road laid 4/12: drive over the markers"},
        EndCase{"AllButOne", {"aaa", "bbb", "ccc", "ddd", "eee", "fff", "ggg", "hhh", "jjj"}, false, false,
                "Road laid 8/9: drive over the markers", "Road laid 8/12: drive over the markers"},
        EndCase{"TheNineInReverseWithTheStone", {"jjj", "iii", "hhh", "ggg", "fff", "eee", "ddd", "ccc", "bbb", "aaa"},
                true, false, "Road laid 9/9: drive into the end block", "Road laid 9/12: drive over the markers"},
        EndCase{"AllTwelveTwice", [] { auto t = kTwelve(); auto u = kTwelve(); t.insert(t.end(), u.begin(), u.end()); return t; }(),
                true, true, "Road laid 9/9: drive into the end block", "Road laid 12/12: drive into the end block"}),
    [](const auto& info) { return std::string(info.param.name); });

// control2 on the vehicle; solid blocks tagged "hhh" and "ggg" ahead of it.
class TaskEnd : public Road {
protected:
    // The blocks reuse tags that the markers carry. "hhh" therefore exists both as a marker, which
    // starts the stone routine, and as a solid block, which ends the task.
    void startTask() {
        Json objects = roadScene(Json::array({cs::component("control2", {{"stone", "/Stone"}, {"taskcom", "/TaskComplete"}})}));
        objects.push_back(cs::inactive(cs::object("TaskComplete")));
        objects.push_back(block("HhhBlock", 0, "hhh"));
        objects.push_back(block("GggBlock", 20, "ggg"));
        objects.push_back(block("PlainBlock", 40, ""));
        start(objects);
    }
};

TEST_F(TaskEnd, CollisionsWithOtherTagsAreIgnored) {
    startTask();
    for (const char* b : {"/GggBlock", "/PlainBlock"}) {
        touch(b);
        leave();
    }
    EXPECT_FALSE(shown("/TaskComplete"));
    EXPECT_FLOAT_EQ(world.time().timeScale, 1);
    EXPECT_FALSE(logged(eng::LogLevel::Info, "good work"));
}

TEST_F(TaskEnd, TheHhhCollisionRemovesTheStoneShowsThePanelAndFreezesEveryRoutine) {
    startTask();
    // The stone is hidden at the start and its routine is still waiting, so it is switched on by
    // hand to let the collision visibly remove it.
    at("/Stone").setActive(true);
    double t0 = touch("/hhh");  // a stone routine waits for 3 s
    leave();
    runUntil(t0, 1);
    touch("/HhhBlock");
    EXPECT_FALSE(shown("/Stone"));
    EXPECT_TRUE(shown("/TaskComplete"));
    EXPECT_TRUE(logged(eng::LogLevel::Info, "good work"));
    EXPECT_FLOAT_EQ(world.time().timeScale, 0);
    // The routine still needs 2 s of scaled time. These 300 frames would cover 6 s at normal
    // speed, so a routine that ignored the time scale would bring the stone back.
    frames(300, kDt);
    EXPECT_FALSE(shown("/Stone")) << "the stone routine stands still at time scale 0";
}

}  // namespace
