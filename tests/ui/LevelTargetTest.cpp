// The current target of every game, as its real level scene runs headless under the
// autopilot: the level's own classes name it (state::TargetSource), and the HUD's minimap and
// target marker show it. Each row plays a level from its start until the targets named so far
// match the row (or its time is up): the campaign's pick-up then drop-off, the road's markers
// then its end, the animals' pick-up then drop-off, the parking guide cubes then the bay and
// the goal flag, the rally's gates then the finish, a race's line and checkpoints with every
// opponent on the map, and the shared scenes' goal in the level chosen. Then the settings at
// work on the HUD, the marker pointing the way from the screen's edge, and the marker kept
// off the level's start panel.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "app/shared/AppSetup.h"
#include "campaign/LevelRoute.h"
#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/audio/Audio.h"
#include "platform/gui/GuiSystem.h"
#include "platform/sdk/AdRuntime.h"
#include "state/LevelTarget.h"
#include "ui/Minimap.h"
#include "ui/TargetMarker.h"

namespace {

struct Game {
    const char* what;
    const char* build;
    int scene;
    std::vector<std::string> statics;  // Class.field=VALUE, as convoy-sim's --static
    std::vector<std::string> prefs;    // KEY=VALUE, as --pref
    // The kinds of target named, in order (a run of the same kind counts once), and how
    // many different targets that makes (markers, gates and cubes one after another).
    std::vector<std::string> kinds;
    int targets;
    int rivals;      // cars on the map besides the player
    double seconds;  // simulated seconds the level gets at most
    // The last target lies at the end of the level's route (a dock, a rescue point, a finish).
    bool atRouteEnd;
};

void PrintTo(const Game& g, std::ostream* os) { *os << g.what; }

// A real level scene of a shipped build, headless, with a silent sound device.
class LevelRun : public ::testing::Test {
protected:
    LevelRun() {
        eng::Log::setStderr(false);
        eng::Registry::instance().resetClassValues();
    }
    ~LevelRun() override {
        sdk::AdRuntime::instance().detach();
        eng::Registry::instance().resetClassValues();
        eng::Log::setStderr(true);
    }

    void load(const char* buildName, int scene, const std::vector<std::string>& statics,
              const std::vector<std::string>& settings, bool autopilot) {
        sdk::AdRuntime::instance().detach();
        world.reset();
        if (autopilot) app::setStatic("Autopilot.enabled=true");
        for (auto& s : statics) app::setStatic(s);
        std::filesystem::path root = app::assetRoot("");
        eng::Build build = app::loadBuild(root, buildName, scene);
        for (auto& p : settings) app::writePref(prefs, p);
        world = app::makeWorld(root, prefs, 1, build);
        world->audio().setDevice(std::make_unique<eng::AudioDevice>());
        sdk::AdRuntime::instance().attach(*world);
        auto errors = world->loadSceneNow(scene);
        ASSERT_TRUE(errors.empty()) << errors.front();
    }

    eng::PrefStore prefs;
    std::unique_ptr<eng::World> world;
};

class GameTarget : public LevelRun, public ::testing::WithParamInterface<Game> {};

TEST_P(GameTarget, FollowsTheLevelsGoalOnTheMapAndTheMarker) {
    const Game& g = GetParam();
    ASSERT_NO_FATAL_FAILURE(load(g.build, g.scene, g.statics, g.prefs, true));
    constexpr double kDt = 0.04;
    std::vector<std::string> kinds;
    std::vector<eng::Vec3> targets;
    int mostRivals = 0, markedFrames = 0, keptOffFrames = 0, targetFrames = 0;
    state::LevelTarget last;
    const int frames = static_cast<int>(g.seconds / kDt);
    for (int i = 0; i < frames; ++i) {
        world->frame(kDt);
        if (world->time().timeScale == 0) continue;  // a window froze the level
        state::TargetSource* source = state::findTargetSource(*world);
        ASSERT_NE(source, nullptr) << "at frame " << i;
        state::LevelTarget t;
        if (!source->currentTarget(t)) continue;
        ++targetFrames;
        if (kinds.empty() || kinds.back() != t.kind) kinds.emplace_back(t.kind);
        if (targets.empty() || glm::length(targets.back() - t.position) > 0.5f) targets.push_back(t.position);
        last = t;
        std::vector<eng::Vec3> rivals;
        source->rivals(rivals);
        mostRivals = std::max(mostRivals, static_cast<int>(rivals.size()));

        // The HUD drew this frame's target: the marker at its distance from the player, the map
        // around the player.
        auto* map = world->findComponent<Minimap>();
        auto* marker = world->findComponent<TargetMarker>();
        ASSERT_TRUE(map && marker) << "the level carries the HUD's navigation";
        eng::GameObject* player = state::findPlayer(*world);
        ASSERT_NE(player, nullptr);
        EXPECT_TRUE(map->shown());
        EXPECT_LT(glm::length(map->view().player - player->transform().position()), 2.0f)
            << "the map is drawn around the player (as of the frame's GUI pass)";
        if (marker->shown()) {
            ++markedFrames;
            eng::Vec3 p = player->transform().position();
            float d = glm::length(eng::Vec2(t.position.x - p.x, t.position.z - p.z));
            EXPECT_NEAR(marker->distance(), d, 2.0f + d * 0.05f) << "at frame " << i;
        } else if (marker->keptOff()) {
            ++keptOffFrames;
            bool panelUp = false;
            for (const auto& o : marker->clearOf) panelUp = panelUp || (o && o->activeInHierarchy());
            EXPECT_TRUE(panelUp) << "kept off a panel that is not up, at frame " << i;
        }
        if (kinds == g.kinds && static_cast<int>(targets.size()) >= g.targets && mostRivals >= g.rivals) break;
    }
    EXPECT_EQ(kinds, g.kinds);
    EXPECT_EQ(static_cast<int>(targets.size()), g.targets);
    EXPECT_EQ(mostRivals, g.rivals);
    EXPECT_EQ(markedFrames + keptOffFrames, targetFrames)
        << "the marker shows whenever there is a target, unless it would cover the start panel";
    if (g.atRouteEnd) {
        const LevelRoute* route = world->findComponent<LevelRoute>();
        ASSERT_TRUE(route && !route->waypoints.empty());
        eng::Vec3 end = route->waypoints.back();
        EXPECT_LT(glm::length(eng::Vec2(end.x - last.position.x, end.z - last.position.z)), 12.0f)
            << "the goal of the level chosen, at its route's end";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Games, GameTarget,
    ::testing::Values(
        Game{"campaign_level_1", "campaign", 2, {"Level_Selection.isLevel_1=true"}, {}, {"pick-up", "drop-off"}, 2, 0,
             45, false},
        Game{"missions_road_level_1", "missions", 1, {}, {}, {"marker", "road end"}, 10, 0, 32, false},
        Game{"missions_animals_level_4", "missions", 4, {}, {"count=3"}, {"pick-up", "drop-off"}, 2, 0, 38, false},
        Game{"missions_parking_level_7", "missions", 7, {}, {"count=6"}, {"guide cube", "parking bay", "goal"}, 5, 0, 32,
             false},
        Game{"rally_level_1", "rally", 1, {}, {}, {"gate", "finish"}, 5, 0, 30, true},
        Game{"race_track_2", "race", 2, {}, {"count=1"}, {"line", "checkpoint"}, 2, 2, 12, false},
        Game{"cargo_level_3", "cargo", 1, {"Levels.levelno=3"}, {"LevelsCleared=3"}, {"loading dock"}, 1, 0, 1, true},
        Game{"rescue_level_3", "rescue", 1, {"Levelselection.levelno=3"}, {"count=2"}, {"rescue point"}, 1, 0, 1, true},
        Game{"garage_level_2", "garage", 2, {}, {"count=1"}, {"finish"}, 1, 0, 1, true}),
    [](const ::testing::TestParamInfo<Game>& info) { return std::string(info.param.what); });

// The player's settings, read every frame: the map on or off, north up or turned with the car,
// the marker on or off, and the speedometers in km/h or mph.
struct Shown {
    const char* what;
    std::vector<std::string> prefs;
    bool map, northUp, marker;
    const char* speedText;  // the race car's speedometer label
    bool mphDial;           // the rally car's dial numbered in mph
};

void PrintTo(const Shown& s, std::ostream* os) { *os << s.what; }

class HudSettings : public LevelRun, public ::testing::WithParamInterface<Shown> {
protected:
    // The texts and pictures of the last GUI pass.
    bool drewText(const std::string& part) const {
        for (auto& c : eng::GuiSystem::of(*world)->drawList().commands)
            if (c.kind == eng::DrawCommand::Kind::Text && c.text.find(part) != std::string::npos) return true;
        return false;
    }
    bool drewPicture(const std::string& part) const {
        for (auto& c : eng::GuiSystem::of(*world)->drawList().commands)
            if (c.texture && c.texture->path.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_P(HudSettings, TakeEffectOnTheHud) {
    const Shown& s = GetParam();
    ASSERT_NO_FATAL_FAILURE(load("rally", 1, {}, s.prefs, false));
    world->frame(0.04);
    eng::GameObject* car = state::findPlayer(*world);
    ASSERT_NE(car, nullptr);
    car->transform().setEulerAngles(eng::Vec3(0, 90, 0));  // facing +x
    for (int i = 0; i < 5; ++i) world->frame(0.04);
    auto* map = world->findComponent<Minimap>();
    auto* marker = world->findComponent<TargetMarker>();
    ASSERT_TRUE(map && marker);
    EXPECT_EQ(map->shown(), s.map);
    if (s.map) {
        EXPECT_NEAR(map->view().yaw, s.northUp ? 0 : 90, 1.0f);
    }
    EXPECT_EQ(marker->shown(), s.marker);
    EXPECT_EQ(drewPicture("_dial_mph"), s.mphDial);
    EXPECT_EQ(drewPicture("speedometer_dial.png"), !s.mphDial);

    ASSERT_NO_FATAL_FAILURE(load("race", 1, {}, {}, false));
    for (int i = 0; i < 140; ++i) world->frame(0.04);  // past the release, when the car's controller wakes
    EXPECT_TRUE(drewText(s.speedText)) << s.speedText;
}

INSTANTIATE_TEST_SUITE_P(
    Table, HudSettings,
    ::testing::Values(Shown{"defaults", {}, true, false, true, "0 km/h", false},
                      Shown{"north_up", {"minimapNorthUp=1"}, true, true, true, "0 km/h", false},
                      Shown{"no_map", {"minimap=0"}, false, false, true, "0 km/h", false},
                      Shown{"no_marker", {"targetMarker=0"}, true, false, false, "0 km/h", false},
                      Shown{"mph", {"speedUnit=mph"}, true, false, true, "0 mph", true}),
    [](const ::testing::TestParamInfo<Shown>& info) { return std::string(info.param.what); });

// The route's end on the map: a stage's finish far ahead of the start is off the map; with the
// car 40 m before it, it is drawn where the map puts that point, and so in the race, where the
// route's end is the line.
TEST_F(LevelRun, TheMapMarksTheRoutesEndWhereItLiesOnTheMap) {
    for (const char* build : {"rally", "race"}) {
        ASSERT_NO_FATAL_FAILURE(load(build, 1, {}, {}, false));
        world->frame(0.04);
        auto* route = world->findComponent<LevelRoute>();
        auto* map = world->findComponent<Minimap>();
        eng::GameObject* car = state::findPlayer(*world);
        ASSERT_TRUE(route && map && car && route->waypoints.size() >= 2) << build;
        const eng::Vec3 end = route->waypoints.back(), before = route->waypoints[route->waypoints.size() - 2];
        if (std::string(build) == "rally") {
            for (int i = 0; i < 3; ++i) world->frame(0.04);
            ASSERT_TRUE(map->shown());
            EXPECT_FALSE(map->endShown()) << "the finish lies beyond the map at the start";
        }
        const eng::Vec3 toward = glm::normalize(eng::Vec3(before.x - end.x, 0, before.z - end.z));
        car->transform().setPosition(end + toward * 40.0f + eng::Vec3(0, 1, 0));
        for (int i = 0; i < 3; ++i) world->frame(0.04);
        ASSERT_TRUE(map->shown()) << build;
        ASSERT_TRUE(map->endShown()) << build;
        const eng::Vec2 want = map->view().toScreen(end);
        EXPECT_NEAR(map->endAt().x, want.x, 0.5f) << build;
        EXPECT_NEAR(map->endAt().y, want.y, 0.5f) << build;
        EXPECT_LT(glm::length(map->endAt() - map->view().centre), map->view().half) << build << ": 40 m from the player";
    }
}

// The marker on the rally's first gate, 30 m ahead of the start, with the car put elsewhere or
// turned: over the gate while the camera sees it, else on the edge of its area on the gate's
// side, pointing that way, and never on the minimap.
struct Edge {
    const char* what;
    eng::Vec3 position;
    float yaw;
    bool over;
    const char* side;  // "middle", "left", "right", "bottom"
    float angle;       // degrees clockwise from up, within 50
};

void PrintTo(const Edge& e, std::ostream* os) { *os << e.what; }

class MarkerEdge : public LevelRun, public ::testing::WithParamInterface<Edge> {};

TEST_P(MarkerEdge, PointsTheWayFromTheEdgeWhenTheTargetIsOffTheScreen) {
    const Edge& e = GetParam();
    ASSERT_NO_FATAL_FAILURE(load("rally", 1, {}, {}, false));
    world->frame(0.04);
    eng::GameObject* car = state::findPlayer(*world);
    ASSERT_NE(car, nullptr);
    car->transform().setPosition(e.position);
    car->transform().setEulerAngles(eng::Vec3(0, e.yaw, 0));
    // The chase camera swings in behind, and the start panel (which the mark keeps off) goes.
    for (int i = 0; i < 110; ++i) world->frame(0.04);
    auto* marker = world->findComponent<TargetMarker>();
    auto* map = world->findComponent<Minimap>();
    ASSERT_TRUE(marker && map && marker->shown() && map->shown());
    EXPECT_EQ(marker->overTarget(), e.over);
    float a = marker->angle(), d = std::fabs(std::remainder(a - e.angle, 360.0f));
    EXPECT_LT(d, 50) << "pointing " << a;
    const float w = 1280, h = 720;
    eng::Vec2 at = marker->at();
    std::string side = e.side;
    if (side == "middle") {
        EXPECT_NEAR(at.x, w / 2, 150);
    } else if (side == "left") {
        EXPECT_NEAR(at.x, marker->margin, 1);
    } else if (side == "right") {
        EXPECT_GT(at.x, w / 2 + 150);
    } else {
        EXPECT_NEAR(at.y, h - marker->bottomClear, 1);
    }
    EXPECT_LE(at.y, h - marker->bottomClear + 0.5f) << "clear of the speedometer and the Brake button";
    EXPECT_GE(at.y, marker->topClear) << "clear of the clocks";
    const ui::MapView& m = map->view();
    bool onMap = std::fabs(at.x - m.centre.x) < m.half + marker->size / 2 &&
                 std::fabs(at.y - m.centre.y) < m.half + marker->size / 2;
    EXPECT_FALSE(onMap) << at.x << "," << at.y;
    EXPECT_NEAR(marker->distance(), glm::length(eng::Vec2(0 - e.position.x, 30 - e.position.z)), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Rally, MarkerEdge,
    ::testing::Values(Edge{"ahead", {0, 1, 0}, 0, true, "middle", 180},
                      Edge{"behind", {4, 1, 70}, 0, false, "bottom", 180},
                      Edge{"to_the_left", {0, 1, 0}, 90, false, "left", -90},
                      Edge{"to_the_right", {0, 1, 0}, -90, false, "right", 90}),
    [](const ::testing::TestParamInfo<Edge>& info) { return std::string(info.param.what); });

// The level's start panel is read in peace: with the rally's first gate behind the car, the
// mark on the bottom edge of its area would put its distance on the panel, so it is not drawn
// while the panel shows; once the panel goes (after its 4 s), the mark comes back in the same
// place. A mark clear of the panel (over the gate ahead, near the horizon) is drawn with the
// panel up.
struct PanelCase {
    const char* what;
    eng::Vec3 position;
    bool over;        // over the target, else on the area's edge
    bool underPanel;  // the mark falls on the panel
};

void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.what; }

class MarkerAndStartPanel : public LevelRun, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(MarkerAndStartPanel, TheMarkIsNotDrawnOverTheShownPanel) {
    const PanelCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(load("rally", 1, {}, {}, false));
    world->frame(0.04);
    eng::GameObject* car = state::findPlayer(*world);
    ASSERT_NE(car, nullptr);
    car->transform().setPosition(c.position);
    eng::GameObject* panel = world->findPath("/Canvas/StartPanel");
    ASSERT_NE(panel, nullptr);
    auto* marker = world->findComponent<TargetMarker>();
    ASSERT_NE(marker, nullptr);
    ASSERT_EQ(marker->clearOf.size(), 1u);
    EXPECT_EQ(marker->clearOf[0].get(), panel);
    for (int i = 0; i < 50; ++i) world->frame(0.04);  // 2 s: the camera settles, the panel is up
    ASSERT_TRUE(panel->activeInHierarchy());
    EXPECT_EQ(marker->shown(), !c.underPanel);
    EXPECT_EQ(marker->keptOff(), c.underPanel);
    EXPECT_EQ(marker->overTarget(), c.over);
    const eng::Vec2 before = marker->at();
    for (int i = 0; i < 75; ++i) world->frame(0.04);  // 5 s in: the panel has gone
    ASSERT_FALSE(panel->activeInHierarchy());
    EXPECT_TRUE(marker->shown());
    EXPECT_FALSE(marker->keptOff());
    EXPECT_EQ(marker->overTarget(), c.over);
    EXPECT_LT(glm::length(marker->at() - before), 8.0f) << "the same mark, drawn now";
}

INSTANTIATE_TEST_SUITE_P(
    Rally, MarkerAndStartPanel,
    ::testing::Values(PanelCase{"gate_behind", {4, 1, 70}, false, true},
                      PanelCase{"gate_ahead", {0, 1, 0}, true, false}),
    [](const ::testing::TestParamInfo<PanelCase>& info) { return std::string(info.param.what); });

}  // namespace
