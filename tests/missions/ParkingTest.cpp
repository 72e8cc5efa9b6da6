// Parking and life bar: ParkingScrpt's guide cubes and fill bar, BarFull on a full bar,
// slider's life, points, goal progress ("count") and window buttons, and TextureChange.
#include "missions/BarFull.h"
#include "missions/ParkingScrpt.h"
#include "missions/TextureChange.h"
#include "missions/slider.h"
#include "platform/core/PrefStore.h"
#include "platform/gui/Slider.h"
#include "platform/gui/Text.h"
#include "platform/render/MeshRenderer.h"
#include "MissionScenes.h"

namespace {

using namespace test::missions;

// [SECTION] ParkingScrpt

Json barWidget(float lo, float hi, float value) {
    // The widget becomes /Bar at the root, the path that ParkingScrpt's mySlider and BarFull's bar
    // are given.
    return cs::object("Bar", {0, 0, 0}, Json::array({cs::component("Slider", {{"minValue", lo}, {"maxValue", hi}, {"value", value}})}));
}

// Four guide cubes along x, an extra cube trigger outside the chain, the parking spot and
// another trigger; the bar runs 0 ... 100 and starts at 50 in the scene.
Json parkingScene(bool firstCubeActive = true, Json extra = Json::array()) {
    // GloCube gets the paths in index order, /Cube0 to /Cube3, so an index into the chain is also
    // the number in a cube's name.
    Json cubes = Json::array();
    for (int i = 0; i < 4; ++i) cubes.push_back("/Cube" + std::to_string(i));
    // The bar's starting value of 50 is there to be cleared: a test that finds it at 0 knows that
    // Start emptied it. The markers stand 20 apart with triggers of size 2, so the vehicle touches
    // one at a time.
    Json objects = Json::array({vehicle(Json::array({cs::component("ParkingScrpt", {{"mySlider", "/Bar"}, {"GloCube", cubes}})})),
                                barWidget(0, 100, 50), marker("Extra", 100, "GloCube"), marker("Spot", 120, "Finish"),
                                marker("Other", 140, "Untouched")});
    // The cubes stand at x = 20, 40, 60 and 80. Cubes 1 to 3 are active in the scene, so finding
    // them hidden after the first frame shows that Start hid them; firstCubeActive applies to cube
    // 0 alone.
    for (int i = 0; i < 4; ++i) objects.push_back(marker("Cube" + std::to_string(i), 20.0f * (i + 1), "GloCube", i > 0 || firstCubeActive));
    for (auto& e : extra) objects.push_back(e);
    return objects;
}

class Parking : public MissionTest {
protected:
    // Looked up afresh on each call, so it follows the scene a test has just loaded; a missing
    // object or component throws instead of giving null.
    ParkingScrpt& parking() { return comp<ParkingScrpt>("/Car"); }
    eng::Slider& bar() { return comp<eng::Slider>("/Bar"); }
    std::vector<bool> cubesShown() {
        std::vector<bool> out;
        for (int i = 0; i < 4; ++i) out.push_back(shown("/Cube" + std::to_string(i)));
        return out;
    }
};

TEST_F(Parking, StartEmptiesTheBarAndHidesEveryCubeButTheFirst) {
    // Both starting states of cube 0 are tried in one world, to tell "left as it was" from "shown"
    // or "hidden" by Start.
    for (bool first : {true, false}) {
        start(parkingScene(first));
        EXPECT_EQ(cubesShown(), (std::vector<bool>{first, false, false, false})) << "the first keeps its scene state";
        EXPECT_EQ(parking().cubeCount(), 4);
        // With four cubes the pass ends at 4, one past the last index.
        EXPECT_EQ(parking().hidingPassEnd(), 4);
        EXPECT_EQ(parking().visibleCube(), 0);
        EXPECT_FALSE(parking().SliderInc);
        // Draining alone would have left 50 - 0.2 = 49.8 after one frame, so 0 means the value was
        // reset first.
        EXPECT_FLOAT_EQ(bar().value(), 0) << "the first frame drains the emptied bar, which stays at its minimum";
        // The old objects go, and a frame runs, before the next pass loads its scene, so that /Car
        // and the cube paths lead to the new objects.
        for (auto* r : world.roots()) world.destroy(*r);
        frames(1, kDt);
    }
}

TEST_F(Parking, TheVisibleCubeWalksAlongTheChainAndAFifthContactShowsNothing) {
    start(parkingScene());
    // Row i is what shows after contact i: cube i goes and cube i + 1 comes, until the fourth
    // contact leaves none.
    const std::vector<std::vector<bool>> after{
        {false, true, false, false}, {false, false, true, false}, {false, false, false, true}, {false, false, false, false}};
    for (int i = 0; i < 4; ++i) {
        // This order matters: cube i + 1 is hidden, and so cannot be touched, until the contact
        // with cube i has shown it.
        touch("/Cube" + std::to_string(i));
        EXPECT_EQ(cubesShown(), after[i]) << "after cube " << i;
        EXPECT_EQ(parking().visibleCube(), i + 1);
        leave();
    }
    // All four cubes are hidden by now, so a fifth contact needs another object with the same tag.
    // It takes visibleCube from 4 to 5, further past the end of the chain.
    touch("/Extra");
    EXPECT_EQ(cubesShown(), after[3]);
    EXPECT_EQ(parking().visibleCube(), 5);
    EXPECT_TRUE(shown("/Extra")) << "the touched object itself is not looked up";
    EXPECT_FALSE(logged(eng::LogLevel::Error, "")) << "nothing out of range is touched";
}

TEST_F(Parking, TheBarFollowsTheLastTriggerEnteredAndLeavingChangesNothing) {
    start(parkingScene());
    touch("/Spot");  // this frame already adds one step
    EXPECT_TRUE(parking().SliderInc);
    EXPECT_NEAR(bar().value(), 0.2f, 1e-4);
    leave();
    // Leaving ran one frame and these are three more, so the bar has risen by four steps: 0.2 + 4
    // * 0.2 = 1.0.
    frames(3, kDt);
    EXPECT_NEAR(bar().value(), 1.0f, 1e-4) << "it goes on rising outside the spot";
    touch("/Other");
    EXPECT_FALSE(parking().SliderInc);
    EXPECT_NEAR(bar().value(), 0.8f, 1e-4) << "any other trigger drains it";
    leave();
    // Back to the spot first, so that SliderInc is true again and the cube has something to turn
    // off.
    touch("/Spot");
    leave();
    touch("/Cube0");
    EXPECT_FALSE(parking().SliderInc) << "a guide cube drains it too";
}

TEST_F(Parking, TheBarStepsPerFrameByTheTimeScaleAndStaysInRange) {
    start(parkingScene());
    touch("/Spot");
    // The step is 0.2 times the time scale, so half speed gives 0.1 a frame and stopped time gives
    // 0 although frames still run.
    struct Step {
        float scale;
        float perFrame;
    };
    for (Step s : {Step{0.5f, 0.1f}, Step{0, 0}, Step{1, 0.2f}}) {
        world.setTimeScale(s.scale);
        float v0 = bar().value();
        frames(10, kDt);
        EXPECT_NEAR(bar().value() - v0, 10 * s.perFrame, 1e-3) << "time scale " << s.scale;
        // These frames are five times as long as the ten before. A step based on elapsed time
        // would show here, but the total stays at 15 equal steps, 1.5 at half speed.
        frames(5, 0.1);
        EXPECT_NEAR(bar().value() - v0, 15 * s.perFrame, 1e-3) << "the frame length does not matter";
    }
    // The vehicle is still in the spot and the last pass left the time scale at 1, so 600 frames
    // would add 120, more than the whole range of 100.
    frames(600, kDt);
    EXPECT_FLOAT_EQ(bar().value(), 100) << "held at the bar's maximum";
}

// [SECTION] BarFull

TEST_F(Parking, AFullBarShowsTheGoalOncePerEnable) {
    Json extra = Json::array({cs::inactive(cs::object("Goal")),
                              cs::object("Watch", {0, 0, 0},
                                         Json::array({cs::component("BarFull", {{"bar", "/Bar"}, {"targets", {"/Goal"}}})}))});
    start(parkingScene(true, extra));
    // At 0.2 a frame this range fills in ten frames, where the scene's 0 to 100 would take 500.
    // Touching and leaving use up two of them, and seven more bring the bar to 1.8.
    comp<eng::Slider>("/Bar").setRange(0, 2);
    touch("/Spot");
    leave();
    frames(7, kDt);  // 0.2 a frame: full in the tenth frame, this one included
    EXPECT_FALSE(shown("/Goal"));
    frames(1, kDt);
    EXPECT_TRUE(shown("/Goal"));
    EXPECT_EQ(logCount(eng::LogLevel::Info, "Parked"), 1);
    at("/Goal").setActive(false);
    // The bar is still set to rise, so 20 frames fill it a second time, in about ten, while
    // BarFull stays enabled. The goal was hidden by hand so that a second showing would be
    // noticed.
    bar().setValue(0);
    frames(20, kDt);
    EXPECT_FALSE(shown("/Goal")) << "once per enable";
    EXPECT_EQ(logCount(eng::LogLevel::Info, "Parked"), 1);
    // The bar is still full at this point, so switching the component off and on is the one thing
    // that lets the next frame show the goal again.
    comp<BarFull>("/Watch").setEnabled(false);
    comp<BarFull>("/Watch").setEnabled(true);
    frames(1, kDt);
    EXPECT_TRUE(shown("/Goal")) << "enabled again, a full bar counts again";
    EXPECT_EQ(logCount(eng::LogLevel::Info, "Parked"), 2);
}

// [SECTION] slider

constexpr const char* kAdLine = "initialize called...";

// The vehicle with slider; a hazard, the goal and two pick-ups ahead; an ad manager.
Json lifeScene(float life) {
    // Blocks stand at z = 20 and markers at z = 0, so Goal and Gift1 can share x = 20, and Wall
    // and Gift2 x = 40, without the vehicle touching both. Wall has the pick-ups' tag but is
    // solid, which sets a collision apart from a trigger.
    return Json::array(
        {vehicle(Json::array({cs::component("slider", {{"life", "/Life"}, {"numText", "/Points"}, {"hhh", "/Pause"},
                                                       {"fail1", "/Fail"}, {"complete", "/Complete"}})})),
         barWidget(0, 1, 0), cs::object("Life", {0, 0, 0}, Json::array({cs::component("Slider", {{"value", life}})})),
         cs::object("Points", {0, 0, 0}, Json::array({cs::component("Text", {{"text", "?"}})})),
         cs::inactive(cs::object("Pause")), cs::inactive(cs::object("Fail")), cs::inactive(cs::object("Complete")),
         block("Hazard", 0, "sad"), block("Goal", 20, "hmmm"), block("Wall", 40, "happy"), marker("Gift1", 20, "happy"),
         marker("Gift2", 40, "happy"), cs::object("Ads", {0, 0, 0}, Json::array({cs::component("AdManager")}))});
}

class Life : public MissionTest {
protected:
    // The lower-case slider is the component under test on the vehicle; eng::Slider is the widget
    // that shows its life.
    slider& life() { return comp<slider>("/Car"); }
    float lifeValue() { return comp<eng::Slider>("/Life").value(); }
    std::string points() { return comp<eng::Text>("/Points").text; }
    // Counts over the whole log, so tests take the number beforehand and compare the difference.
    int ads() const { return logCount(eng::LogLevel::Info, kAdLine); }
};

TEST_F(Life, StartSetsTheRangeAndShowsZeroPoints) {
    // The scene gives the Life widget a value and no range, so the 0 to 150 checked below does not
    // come from the scene's fields.
    start(lifeScene(150));
    EXPECT_FLOAT_EQ(comp<eng::Slider>("/Life").minValue, 0);
    EXPECT_FLOAT_EQ(comp<eng::Slider>("/Life").maxValue, 150);
    EXPECT_FLOAT_EQ(lifeValue(), 150) << "the scene's starting value, now within range";
    EXPECT_FLOAT_EQ(life().number, 0);
    EXPECT_EQ(points(), "0");
}

TEST_F(Life, TheSixthHazardEmptiesTheBarAndEveryFurtherOneFailsAgain) {
    start(lifeScene(150));
    int ads0 = ads();
    // Each hit costs 25: the fifth leaves 25, the sixth reaches 0 and fails, and hits 7 and 8 stay
    // at 0 and fail again, which makes three ad requests in all.
    for (int hit = 1; hit <= 8; ++hit) {
        touch("/Hazard");
        // Ends the contact, so that the next touch begins a new collision and counts as another
        // hit.
        leave();
        float expected = std::max(0.0f, 150.0f - 25.0f * hit);
        EXPECT_FLOAT_EQ(lifeValue(), expected) << "hit " << hit;
        EXPECT_EQ(shown("/Fail"), hit >= 6) << "hit " << hit;
        EXPECT_EQ(ads() - ads0, std::max(0, hit - 5)) << "one ad request per failing hit";
        if (hit >= 6) {
            EXPECT_FLOAT_EQ(world.audio().listenerVolume(), 0);
            // Sound and window are put back by hand, so that the next failing hit has to mute and
            // open them itself and cannot pass on what this one left.
            world.audio().setListenerVolume(1);
            at("/Fail").setActive(false);
        }
    }
    EXPECT_FLOAT_EQ(world.time().timeScale, 1) << "failing leaves time running";
}

TEST_F(Life, PickUpsAtFullLifeStillAddPointsAndGoAway) {
    start(lifeScene(150));
    touch("/Gift1");
    EXPECT_FLOAT_EQ(lifeValue(), 150);
    EXPECT_EQ(points(), "25");
    EXPECT_TRUE(logged(eng::LogLevel::Info, "Number = 25"));
    frames(1, kDt);
    EXPECT_EQ(world.findPath("/Gift1"), nullptr) << "the pick-up is destroyed";
    // Brings life down to 125, which gives the second pick-up room to restore its 25. Points are
    // kept apart from life: the hazard takes none, so they go from 25 to 50.
    touch("/Hazard");
    leave();
    touch("/Gift2");
    EXPECT_FLOAT_EQ(lifeValue(), 150) << "25 back after a hazard";
    EXPECT_EQ(points(), "50");
    EXPECT_TRUE(logged(eng::LogLevel::Info, "Number = 50"));
    leave();
    touch("/Wall");  // a collision, not a trigger: no pick-up
    EXPECT_EQ(points(), "50");
    EXPECT_NE(world.findPath("/Wall"), nullptr);
}

// A build whose scene 3 is the life scene, so that the goal knows its scene position.
class LifeInBuild : public Life {
protected:
    LifeInBuild() {
        Json scenes = Json::array();
        for (int i = 0; i <= 4; ++i) {
            std::string file = "scenes/s" + std::to_string(i) + ".json";
            scenes.push_back({{"index", i}, {"name", "S" + std::to_string(i)}, {"file", file}});
            // Scene 3 starts with 100 life, so the fourth hit fails it. Scene 4 gives next()
            // somewhere to go, and scene 0 is where menu() leads.
            Json objects = i == 3 ? lifeScene(100) : Json::array({cs::object("Scene" + std::to_string(i))});
            assets.write(file, cs::scene(objects));
        }
        assets.write("builds/m.json", Json{{"name", "m"}, {"scenes", scenes}}.dump());
        std::vector<std::string> errors;
        world.setBuild(eng::Build::load(assets.path(), "m", errors));
        // An EXPECT, as GoogleTest's fatal assertions cannot be used in a constructor.
        EXPECT_TRUE(errors.empty()) << test::joined(errors);
    }
    // Loads by index through the build, which gives the world the scene position that the goal and
    // next() depend on.
    void startAt(int index) {
        ASSERT_TRUE(world.loadSceneNow(index).empty());
        frames(1, kDt);
    }
    std::vector<std::string> beforeSetLines() const {
        std::vector<std::string> out;
        for (auto& l : log.lines())
            if (l.text.rfind("Before Set: ", 0) == 0) {
                // The completion logs this at Error level, so a test that expects no errors in the
                // log must not touch the goal.
                EXPECT_EQ(l.level, eng::LogLevel::Error) << l.text;
                out.push_back(l.text);
            }
        return out;
    }
};

TEST_F(LifeInBuild, TheGoalAdvancesCountUpToTheScenePositionAndFreezes) {
    // From 1 in scene 3, the first goal stores 2 and the second 3; the third stays at 3, the
    // scene's index. The logged lines carry the same numbers.
    world.prefs().setInt("count", 1);
    startAt(3);
    std::vector<int> stored;
    for (int run = 0; run < 3; ++run) {
        int ads0 = ads();
        touch("/Goal");
        EXPECT_TRUE(shown("/Complete"));
        EXPECT_FLOAT_EQ(world.time().timeScale, 0);
        EXPECT_FLOAT_EQ(world.audio().listenerVolume(), 0);
        EXPECT_EQ(ads() - ads0, 1);
        stored.push_back(world.prefs().getInt("count", -1));
        world.setTimeScale(1);  // as a window button would
        leave();
    }
    EXPECT_EQ(stored, (std::vector<int>{2, 3, 3}));
    EXPECT_EQ(beforeSetLines(), (std::vector<std::string>{"Before Set: 2", "Before Set: 3", "Before Set: 3"}));
}

// A level that has failed cannot then be completed: time runs on under the fail window (life
// at 0), and the car may still reach the goal; the goal then opens no complete window and
// stores no progress, while a further hazard still fails the level again with its ad.
class FailedLife : public LifeInBuild, public ::testing::WithParamInterface<const char*> {};

TEST_P(FailedLife, TheGoalNoLongerCompletesButAHazardStillFailsAgain) {
    // One below the scene's index, so a completion would raise it to 3 and a count still at 2
    // proves that none took place.
    world.prefs().setInt("count", 2);
    startAt(3);
    if (std::string(GetParam()) == "hazards") {
        for (int hit = 0; hit < 4; ++hit) {  // 100 life, 25 a hit
            touch("/Hazard");
            leave();
        }
    } else {
        // Fails the level without touching a hazard, so the goal's refusal is also tested apart
        // from the hits.
        life().Stop();
        world.setTimeScale(1);  // a scene button could let time run on, as the empty life bar does
    }
    ASSERT_TRUE(shown("/Fail"));
    // Failing has muted the sound. Turning it up again lets the check below notice a goal that
    // mutes it.
    world.audio().setListenerVolume(1);
    int ads0 = ads();
    touch("/Goal");
    leave();
    EXPECT_FALSE(shown("/Complete"));
    EXPECT_EQ(world.prefs().getInt("count", -1), 2) << "no progress from a failed level";
    EXPECT_TRUE(beforeSetLines().empty());
    EXPECT_FLOAT_EQ(world.time().timeScale, 1);
    EXPECT_FLOAT_EQ(world.audio().listenerVolume(), 1);
    EXPECT_EQ(ads(), ads0) << "no ad for a goal that did nothing";
    // The rest needs the bar emptied by the four hits, after which a single further hazard fails
    // the level again.
    if (std::string(GetParam()) != "hazards") return;
    at("/Fail").setActive(false);
    touch("/Hazard");
    EXPECT_TRUE(shown("/Fail")) << "a hazard at 0 life opens the fail window again";
    EXPECT_EQ(ads() - ads0, 1);
    EXPECT_FLOAT_EQ(world.audio().listenerVolume(), 0);
}

// The strings choose the way of failing in the test body and also name the cases.
INSTANTIATE_TEST_SUITE_P(Ways, FailedLife, ::testing::Values("hazards", "Stop"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(LifeInBuild, NextAfterCompletionLoadsTheFollowingSceneAndLeavesTimeStopped) {
    startAt(3);
    touch("/Goal");
    ASSERT_FLOAT_EQ(world.time().timeScale, 0);
    // The goal muted the sound and stopped time. next() brings back the volume but not the time
    // scale, and the load goes through in a frame with time stopped.
    life().next();
    frames(1, kDt);
    EXPECT_EQ(world.sceneIndex(), 4);
    EXPECT_FLOAT_EQ(world.time().timeScale, 0);
    EXPECT_FLOAT_EQ(world.audio().listenerVolume(), 1);
}

TEST_F(LifeInBuild, NextOnTheLastLevelOfTheBuildLeadsToTheMenu) {
    eng::Build last = world.build();
    // Edits a copy of the build and sets it before the scene loads. With index 4 gone, scene 3 has
    // no successor and next() goes to scene 0 instead.
    std::erase_if(last.scenes, [](const eng::BuildScene& s) { return s.index == 4; });
    world.setBuild(last);
    startAt(3);
    life().next();
    frames(1, kDt);
    EXPECT_EQ(world.sceneIndex(), 0);
    EXPECT_FALSE(logged(eng::LogLevel::Error, "")) << "no load of a scene the build lacks";
}

// One button of slider: the state it is pressed in and what must hold afterwards. op is both the
// name the op is looked up by and the name of the test case.
struct ButtonCase {
    const char* op;
    bool pauseOpen;  // the pause window is open (and time stopped) when it is pressed
    float volume, scale;
    // Compared only when no scene is loaded; the cases that load one leave both false.
    bool pauseShown, failShown;
    int ads;
    int scene;  // -1: no load; else the scene index loaded by the end of the frame
};

class LifeButton : public LifeInBuild, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(LifeButton, SetsVolumeTimeWindowsAdsAndScene) {
    const ButtonCase& c = GetParam();
    startAt(3);
    // No op sets 0.5 or 0.25, so a value left alone can be told from one that was set: next() is
    // expected to keep the 0.25.
    world.audio().setListenerVolume(0.5f);
    world.setTimeScale(c.pauseOpen ? 0.0f : 0.25f);
    at("/Pause").setActive(c.pauseOpen);
    // Turns false once the car is destroyed. This is what reveals a restart, since the scene index
    // is 3 before and after it.
    eng::Ref<eng::GameObject> car(&at("/Car"));
    int ads0 = ads();
    // Found by name in the class's op table, so the test also fails if the op is not registered
    // under that name.
    const eng::OpInfo* op = eng::ClassInfo::of<slider>().findOp(c.op);
    ASSERT_NE(op, nullptr) << c.op;
    op->call(life(), {});
    EXPECT_FLOAT_EQ(world.audio().listenerVolume(), c.volume) << c.op;
    EXPECT_FLOAT_EQ(world.time().timeScale, c.scale) << c.op;
    EXPECT_EQ(ads() - ads0, c.ads) << c.op;
    // The windows are checked before a frame runs, as the direct effect of the call; a load is
    // checked after the frame below.
    if (c.scene < 0) {
        EXPECT_EQ(shown("/Pause"), c.pauseShown) << c.op;
        EXPECT_EQ(shown("/Fail"), c.failShown) << c.op;
    }
    frames(1, kDt);
    if (c.scene < 0) {
        EXPECT_TRUE(car) << c.op << " loads nothing";
    } else {
        EXPECT_FALSE(car) << c.op << " replaces the scene";
        EXPECT_EQ(world.sceneIndex(), c.scene) << c.op;
    }
}

// The two ops that stop time, pause and Stop, are also the ones that mute the sound and request an
// ad.
INSTANTIATE_TEST_SUITE_P(Table, LifeButton,
                         ::testing::Values(ButtonCase{"pause", false, 0, 0, true, false, 1, -1},
                                           ButtonCase{"resume", true, 1, 1, false, false, 0, -1},
                                           ButtonCase{"restart", false, 1, 1, false, false, 0, 3},
                                           ButtonCase{"menu", false, 1, 1, false, false, 0, 0},
                                           ButtonCase{"next", false, 1, 0.25f, false, false, 0, 4},
                                           ButtonCase{"Stop", false, 0, 0, false, true, 1, -1}),
                         [](const auto& info) { return std::string(info.param.op); });

// [SECTION] TextureChange

class Marker : public MissionTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(Marker, OnlyThePlayerSwitchesTheRendererOnWithTheNewMaterial) {
    assets.write("materials/plain.json", R"({"color": [0.5, 0.5, 0.5, 1]})");
    assets.write("materials/lit.json", R"({"color": [1, 0.8, 0, 1]})");
    // The enabled flag stands beside the fields, not among them. The renderer starts switched off,
    // so that the player's contact has something to change.
    Json renderer = {{"type", "MeshRenderer"}, {"enabled", false},
                     {"fields", {{"mesh", "primitive:box"}, {"materials", {"materials/plain.json"}}}}};
    Json pad = cs::object("Pad", {20, 0, 0},
                          Json::array({cs::trigger({2, 2, 2}), renderer,
                                       cs::component("TextureChange", {{"Cubemat", "materials/lit.json"}})}));
    start(Json::array({vehicle(Json::array(), GetParam()), pad}));
    auto& r = comp<eng::MeshRenderer>("/Pad");
    // Kept to compare by identity: with any other tag, slot 0 must still hold this very material.
    const eng::Material* plain = r.materials.at(0);
    touch("/Pad");
    // The vehicle is out again before the checks, so they also show that the change outlasts the
    // contact.
    leave();
    bool player = std::string(GetParam()) == "Player";
    EXPECT_EQ(r.enabled(), player);
    EXPECT_EQ(r.materials.at(0) == plain, !player);
    // The new material takes the place of the old one in slot 0 and is not added behind it.
    EXPECT_EQ(r.materials.size(), 1u);
    if (player) {
        EXPECT_EQ(r.materials.at(0)->path, "materials/lit.json");
    }
}

// These are the tags given to the vehicle, not to the pad; a tag other than "Player" must leave
// the pad untouched.
INSTANTIATE_TEST_SUITE_P(Table, Marker, ::testing::Values("Player", "Untagged", "Finish"));

}  // namespace
