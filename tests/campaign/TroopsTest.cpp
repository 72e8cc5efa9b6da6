// Walkers, the camera switch, mines, firing troops and clean-up, on the real frame loop and
// real physics. A floating box tagged "Player" stands in for the truck.
#include <algorithm>

#include "campaign/Destroyer.h"
#include "campaign/Passengerscript.h"
#include "campaign/collsion.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animation.h"
#include "support/EngineFixture.h"
#include <glm/geometric.hpp>
#include "CampaignScenes.h"

namespace {

namespace cs = test::campaign;
using cs::Json;

// Puts walkers, triggers, mines and effects into small JSON scenes and follows them frame by
// frame, with positions, activity and the presence of objects as evidence. Each test loads its own
// scene and runs a frame before it checks or moves things, so that the components have started.
// Triggers are entered by setting the truck's position directly, while mines are hit by a body
// with a velocity. Timing tests count scaled time in steps of 0.02 s and check the frame before an
// event as well as the event's own frame.
constexpr double kDt = 0.02;

// Both walk clips are present for either gender, so a test can tell which one the script chose.
// Automatic play is off, so a clip that is playing must have been started by the script. The
// Passengerscript has to stay first in the component list, because one test disables it by index.
Json walker(const std::string& name, Json position, float speed = 5, const char* gender = "Male") {
    Json clips = Json::array();
    for (const char* c : {"walk", "maleWalk"})
        clips.push_back({{"name", c}, {"length", 1}, {"loop", true}, {"tracks", Json::array()}});
    return cs::object(name, position,
                      Json::array({cs::component("Passengerscript", {{"speedMoving", speed}, {"Gender", gender}}),
                                   cs::component("Animation", {{"clips", clips}, {"playAutomatically", false}})}));
}

// The truck at the origin with doors at x = -1 ("Door1") and x = +1 ("Door2").
Json truck(Json extraComponents = Json::array()) {
    // Gravity is off for this body, so a change in its velocity comes from a test, a script or a
    // collision.
    Json comps = Json::array({cs::floatingBody(), cs::solid({2, 2, 4})});
    for (auto& c : extraComponents) comps.push_back(c);
    return cs::tagged(cs::object("Truck", {0, 0, 0}, comps,
                                 Json::array({cs::object("Door1", {-1, 0, 0}), cs::object("Door2", {1, 0, 0})})),
                      "Player");
}

class Troops : public test::EngineTest {
protected:
    // Throws for a missing object and names the path; tests that expect an object to be gone ask
    // world.findPath() instead.
    eng::GameObject& at(const std::string& path) {
        eng::GameObject* o = world.findPath(path);
        if (!o) throw std::runtime_error("no " + path);
        return *o;
    }
    Passengerscript& walkerAt(const std::string& path) { return *at(path).getComponent<Passengerscript>(); }
    eng::Rigidbody& body(const std::string& path) { return *at(path).getComponent<eng::Rigidbody>(); }
};

struct DoorCase {
    const char* what;
    float x, z;
    // Index into the walker's doors: 0 is Door1 and 1 is Door2.
    int door;
};

class WalkerDoor : public Troops, public ::testing::WithParamInterface<DoorCase> {};

TEST_P(WalkerDoor, AWalkerPicksTheNearerDoorAndATiePicksTheSecond) {
    const DoorCase& c = GetParam();
    loadText(cs::scene(Json::array({truck(), walker("W", {c.x, 0, c.z})})));
    frames(1, kDt);
    EXPECT_EQ(walkerAt("/W").moveToward, c.door) << c.what;
    // The scene doesn't set the doors, so the walker must have found them under the truck by name.
    EXPECT_EQ(walkerAt("/W").busDoor[1].get(), &at("/Truck/Door2").transform()) << "filled from \"Door2\"";
}

// From (-8, 10) the doors are about 12.2 and 13.5 away, so Door1 wins; (8, 10) is the mirror
// image. From (0, 10) both distances are the square root of 101, and the tie goes to index 1.
INSTANTIATE_TEST_SUITE_P(Table, WalkerDoor,
                         ::testing::Values(DoorCase{"nearer Door1", -8, 10, 0}, DoorCase{"nearer Door2", 8, 10, 1},
                                           DoorCase{"exactly between", 0, 10, 1}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

struct BoardCase {
    const char* what;
    float distance;  // from Door1, along -x
    bool boardsInFirstFrame;
};

class WalkerBoarding : public Troops, public ::testing::WithParamInterface<BoardCase> {};

TEST_P(WalkerBoarding, AWalkerWithin2OfItsDoorBoardsAtOnce) {
    const BoardCase& c = GetParam();
    // Speed 0 keeps the walker on its starting distance. At the default speed of 5 it could come
    // 0.1 closer in one frame, and the 2.05 case would end up in range.
    loadText(cs::scene(Json::array({truck(), walker("W", {-1 - c.distance, 0, 0}, 0)})));
    // Taken before the frame runs, because boarding moves the walker under the truck and "/W" then
    // no longer leads to it.
    Passengerscript& w = walkerAt("/W");
    frames(1, kDt);
    EXPECT_EQ(w.inBus, c.boardsInFirstFrame) << c.what;
    EXPECT_EQ(w.gameObject().activeSelf(), !c.boardsInFirstFrame) << c.what;
    if (c.boardsInFirstFrame) {
        EXPECT_EQ(w.gameObject().parent(), &at("/Truck")) << "rides with the truck";
    }
}

// The limit of 2.0 is inclusive. The walker then stands at x = -3 and the door at -1, values a
// float holds exactly, so rounding can't decide this case.
INSTANTIATE_TEST_SUITE_P(Table, WalkerBoarding,
                         ::testing::Values(BoardCase{"1.5 away", 1.5f, true}, BoardCase{"exactly 2.0 away", 2.0f, true},
                                           BoardCase{"2.05 away", 2.05f, false}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(Troops, WhileAWalkerWalksTheTrucksHorizontalVelocityIsZeroed) {
    loadText(cs::scene(Json::array({truck(), walker("W", {-8, 0, 0}, 3, "Female")})));
    frames(1, kDt);
    // All three components are non-zero, so the checks can tell horizontal braking from a full
    // stop.
    body("/Truck").setVelocity({4, 2, 5});
    frames(1, kDt);
    eng::Vec3 v = body("/Truck").velocity();
    EXPECT_FLOAT_EQ(v.x, 0);
    EXPECT_FLOAT_EQ(v.z, 0);
    EXPECT_NEAR(v.y, 2, 1e-3) << "vertical velocity left alone";
    EXPECT_TRUE(at("/W").getComponent<eng::Animation>()->isPlaying("walk")) << "female walk clip";
    // It walks 3 units a second toward Door1 (at x = -1) and boards within 2.0 of it.
    Passengerscript& w = walkerAt("/W");
    // At most 200 frames, or 4 s, so a walker that fails to board trips the assertion below
    // instead of looping on.
    for (int i = 0; i < 200 && !w.inBus; ++i) frames(1, kDt);
    ASSERT_TRUE(w.inBus);
    // The extra 0.1 allows for movement within the boarding frame.
    EXPECT_LT(glm::distance(w.transform().position(), at("/Truck/Door1").transform().position()), 2.0f + 0.1f);
    // The same kind of push that was cancelled before must now last through a frame.
    body("/Truck").setVelocity({4, 0, 0});
    frames(1, kDt);
    EXPECT_NEAR(body("/Truck").velocity().x, 4, 1e-3) << "free once the walker has boarded";
}

TEST_F(Troops, ADisabledWalkerStaysWhereItIs) {
    Json w = walker("W", {-8, 0, 0});
    // Index 0 is the Passengerscript, by the order in which walker() lists its components.
    w["components"][0]["enabled"] = false;
    loadText(cs::scene(Json::array({truck(), w})));
    // In 20 frames an enabled walker would cover about 2 units at its speed of 5, so an unchanged
    // x is a real result.
    frames(20, kDt);
    EXPECT_FLOAT_EQ(at("/W").transform().position().x, -8);
}

// ---- The camera switch and the drop-off walkers ----

std::string switchScene() {
    Json f = {{"TarnMainCam", "/DriveCam"}, {"MainCam", "/SceneCam"}};
    Json objects = Json::array();
    for (int i = 1; i <= 5; ++i) {
        // The objmale fields hold the pick-up group and the objarmi fields the drop-off group;
        // each trigger wakes one of them.
        f["objmale" + std::to_string(i)] = "/Pick" + std::to_string(i);
        f["objarmi" + std::to_string(i)] = "/Drop" + std::to_string(i);
        // At 0.1 units a second a walker covers only about 1.3 units in the 13 s of the camera
        // test. It stays out of boarding range, so it remains active and keeps its path for the
        // checks.
        objects.push_back(walker("Pick" + std::to_string(i), {-4.0f - i, 0, 0}, 0.1f));
        objects.push_back(walker("Drop" + std::to_string(i), {-4.0f - i, 0, 40}, 0.1f));
    }
    objects.push_back(truck(Json::array({cs::component("collsion", f)})));
    objects.push_back(cs::object("DriveCam"));
    // Starts inactive, so that the driving camera is the only one shown until the switch.
    objects.push_back(cs::inactive(cs::object("SceneCam")));
    objects.push_back(cs::tagged(cs::object("Switch", {0, 0, 20}, Json::array({cs::trigger()})), "CamSwitch"));
    objects.push_back(cs::tagged(cs::object("DropZone", {0, 0, 60}, Json::array({cs::trigger()})), "drop"));
    return cs::scene(objects);
}

class CamSwitch : public Troops {
protected:
    // Loads the scene and runs the start-up frame, so that every test of this fixture begins with
    // both groups already put to sleep.
    CamSwitch() {
        loadText(switchScene());
        frames(1, kDt);
    }
    bool shown(const std::string& p) { return at(p).activeInHierarchy(); }
    // Sets the position directly, so going to z = 60 skips the camera switch at z = 20.
    void moveTruckTo(float z) { at("/Truck").transform().setPosition({0, 0, z}); }
};

TEST_F(CamSwitch, AtStartTheWalkersSleepAndTheDropOffOnesAreHidden) {
    for (int i = 1; i <= 5; ++i) {
        // The scene leaves these walkers enabled, so it must be the start-up that switches them
        // off.
        EXPECT_FALSE(walkerAt("/Pick" + std::to_string(i)).enabled());
        EXPECT_FALSE(at("/Drop" + std::to_string(i)).activeSelf());
        EXPECT_FALSE(at("/Drop" + std::to_string(i)).getComponent<Passengerscript>()->enabled());
    }
}

TEST_F(CamSwitch, TheSceneCameraShowsTheBoardingFromTheNextFrameFor13Seconds) {
    moveTruckTo(20);
    // The walkers wake in the entry frame itself, while the cameras change one frame later.
    frames(1, kDt);  // the entry
    EXPECT_TRUE(walkerAt("/Pick1").enabled());
    EXPECT_TRUE(shown("/DriveCam")) << "the switch waits a frame";
    double t0 = world.time().time;  // the entry frame
    frames(1, kDt);
    EXPECT_FALSE(shown("/DriveCam"));
    EXPECT_TRUE(shown("/SceneCam"));
    EXPECT_EQ(world.findPath("/Switch"), nullptr) << "the trigger fires once";
    // These 100 frames add 2 s of unscaled time, which must not shorten the 13 s that the scene
    // camera is shown.
    world.setTimeScale(0);
    frames(100, kDt);  // time scale 0 holds the 13 s
    world.setTimeScale(1);
    while (world.time().time - t0 < 12.97) frames(1, kDt);
    EXPECT_TRUE(shown("/SceneCam")) << "still at 12.98 s";
    // One single frame separates the last check of the scene camera from the switch back, so the
    // return is pinned to 13 s.
    frames(1, kDt);
    EXPECT_NEAR(world.time().time - t0, 13, 1e-6);
    EXPECT_TRUE(shown("/DriveCam"));
    EXPECT_FALSE(shown("/SceneCam"));
}

TEST_F(CamSwitch, TheDropTriggerShowsAndWakesTheSecondGroup) {
    // The pick-up trigger is not touched on the way, which is why the first group must still be
    // asleep at the end.
    moveTruckTo(60);
    frames(1, kDt);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_TRUE(at("/Drop" + std::to_string(i)).activeSelf());
        EXPECT_TRUE(walkerAt("/Drop" + std::to_string(i)).enabled());
        EXPECT_FALSE(walkerAt("/Pick" + std::to_string(i)).enabled()) << "the pick-up group sleeps on";
    }
}

TEST_F(Troops, ACubeTriggerWakesItsOneWalker) {
    loadText(cs::scene(Json::array(
        {truck(Json::array({cs::component("collision1", {{"objmale1", "/W"}})})), walker("W", {-8, 0, 0}),
         cs::tagged(cs::object("Cube", {0, 0, 10}, Json::array({cs::trigger()})), "cube"),
         cs::tagged(cs::object("Other", {0, 0, 20}, Json::array({cs::trigger()})), "Untagged")})));
    frames(1, kDt);
    EXPECT_FALSE(walkerAt("/W").enabled());
    // The trigger with the other tag comes first: once the walker is awake, it could no longer
    // show that a wrong tag has no effect.
    at("/Truck").transform().setPosition({0, 0, 20});
    frames(2, kDt);
    EXPECT_FALSE(walkerAt("/W").enabled()) << "another tag does nothing";
    at("/Truck").transform().setPosition({0, 0, 10});
    frames(1, kDt);
    EXPECT_TRUE(walkerAt("/W").enabled());
}

// ---- Walk toward a target, vanish on contact ----

struct MoveCase {
    const char* cls;
    float speed;
    // Varying this separates a step scaled by frame time from a fixed step per frame.
    double dt;  // frame time after the first frame (which lasts one fixed step, kDt)
    int frames;
    float expectedZ;
};

class MoveTo : public Troops, public ::testing::WithParamInterface<MoveCase> {};

// The target stands 10 m ahead. Every frame, the first one included, steps speed x that
// frame's time toward it, and the last step stops on it.
TEST_P(MoveTo, StepsAreSpeedTimesFrameTimeAndNeverPassTheTarget) {
    const MoveCase& c = GetParam();
    loadText(cs::scene(Json::array({cs::object("Target", {0, 0, 10}),
                                    cs::object("S", {0, 0, 0}, Json::array({cs::component(c.cls, {{"target", "/Target"},
                                                                                                  {"speed", c.speed}})}))})));
    double z = 0;
    // Runs frames + 1 steps, one of kDt and then c.frames of c.dt. The expected positions in the
    // table count that extra first step.
    for (int i = 0; i <= c.frames; ++i) {
        const double dt = i == 0 ? kDt : c.dt;
        frames(1, dt);
        const double now = at("/S").transform().position().z;
        // The expected step is the smaller of speed times frame time and the distance left. Since
        // z is the measured position of the previous frame, rounding errors don't add up over the
        // run.
        EXPECT_NEAR(now - z, std::min(c.speed * dt, 10 - z), 1e-4) << c.cls << ": the step of frame " << i;
        EXPECT_LE(now, 10.0) << c.cls << " passed the target in frame " << i;
        z = now;
    }
    EXPECT_NEAR(z, c.expectedZ, 1e-3) << c.cls;
}

// With 0.05 s frames the position is 0.2 + 10 x 0.5 = 5.2. A run of 101 steps of 0.2 would reach
// 20.2 but stops on the target at 10. At speed 1000 the first step alone would be 20, so it lands
// on 10 at once and the later steps must stay there.
INSTANTIATE_TEST_SUITE_P(Table, MoveTo,
                         ::testing::Values(MoveCase{"moveToPlayer", 10, kDt, 10, 0.2f * 11},
                                           MoveCase{"moveFromPlayer", 10, kDt, 10, 0.2f * 11},
                                           MoveCase{"moveToPlayer", 10, 0.05, 10, 0.2f + 0.5f * 10},
                                           MoveCase{"moveFromPlayer", 10, 0.05, 10, 0.2f + 0.5f * 10},
                                           MoveCase{"moveToPlayer", 10, kDt, 100, 10},
                                           MoveCase{"moveFromPlayer", 1000, kDt, 3, 10}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

struct VanishCase {
    const char* cls;
    const char* otherTag;
    // Each class reacts to one tag only, so both are tried with the tag of the other as well.
    bool vanishes;
};

class Vanish : public Troops, public ::testing::WithParamInterface<VanishCase> {};

TEST_P(Vanish, ASoldierVanishesOnTouchingItsTag) {
    const VanishCase& c = GetParam();
    // The mover starts 20 units away, so there is no contact before the test moves it and the
    // soldier can't vanish during start-up.
    loadText(cs::scene(Json::array(
        {cs::tagged(cs::object("Mover", {0, 0, -10}, Json::array({cs::floatingBody(), cs::solid({2, 2, 2})})), c.otherTag),
         cs::object("Soldier", {0, 0, 10}, Json::array({cs::trigger({2, 2, 2}), cs::component(c.cls)}))})));
    frames(1, kDt);
    at("/Mover").transform().setPosition({0, 0, 10});
    frames(2, kDt);
    EXPECT_EQ(world.findPath("/Soldier") == nullptr, c.vanishes) << c.cls << " touched by " << c.otherTag;
}

INSTANTIATE_TEST_SUITE_P(Table, Vanish,
                         ::testing::Values(VanishCase{"Destroy", "Player", true}, VanishCase{"Destroy", "Camp", false},
                                           VanishCase{"DestroyAtDrop", "Camp", true},
                                           VanishCase{"DestroyAtDrop", "Player", false}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// ---- Mines ----

struct MineCase {
    // The name of the object, not its tag: neither body gets a tag here, so the name alone
    // separates the two cases.
    const char* otherName;
    bool explodes;
};

class Mines : public Troops, public ::testing::WithParamInterface<MineCase> {};

TEST_P(Mines, AMineAlwaysGoesAndExplodesOnlyUnderTheTruck) {
    const MineCase& c = GetParam();
    assets.write("templates/blast.json", R"({"name": "Blast"})");
    // The body's front is at z = 1 and the mine's near face at 4.5, so at 10 units a second they
    // meet after about 0.35 s, or 18 frames. The loop below allows 50.
    loadText(cs::scene(Json::array(
        {cs::object(c.otherName, {0, 0, 0}, Json::array({cs::floatingBody(), cs::solid({2, 2, 2})})),
         cs::object("Mine", {0, 0, 5},
                    Json::array({cs::solid(), cs::component("Explosve_Mines", {{"explosion", {{"template", "blast"}}}})}))})));
    frames(1, kDt);
    body(std::string("/") + c.otherName).setVelocity({0, 0, 10});
    for (int i = 0; i < 50 && world.findPath("/Mine"); ++i) frames(1, kDt);
    EXPECT_EQ(world.findPath("/Mine"), nullptr) << c.otherName;
    // Looked up after the mine has gone, and null for the jeep; only an existing blast has its
    // position checked.
    eng::GameObject* blast = world.findPath("/Blast");
    EXPECT_EQ(blast != nullptr, c.explodes) << c.otherName;
    if (blast) {
        EXPECT_NEAR(blast->transform().position().z, 5, 1e-4) << "where the mine was";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Mines, ::testing::Values(MineCase{"truck", true}, MineCase{"jeep", false}),
                         [](const auto& info) { return std::string(info.param.otherName); });

TEST_F(Troops, ExplodeDestroysTheTruckAfterTheEffectsDuration) {
    loadText(cs::scene(Json::array(
        {cs::object("truck"),
         cs::object("Blast", {0, 0, 0},
                    Json::array({cs::component("ParticleSystem", {{"duration", 2.0}, {"playOnAwake", false}}),
                                 cs::component("Explode", {{"playertruck", "/truck"}})}))})));
    frames(1, kDt);
    // Calls the operation by name through the class information, so the test needs no header for
    // this component. The empty list means no arguments.
    at("/Blast").getComponent("Explode")->classInfo().findOp("explode")->call(*at("/Blast").getComponent("Explode"), {});
    // 99 frames of 0.02 s make 1.98 s, one frame short of the effect's duration of 2 s.
    frames(99, kDt);
    EXPECT_NE(world.findPath("/truck"), nullptr) << "1.98 s";
    frames(1, kDt);
    EXPECT_EQ(world.findPath("/truck"), nullptr) << "2 s";
}

// ---- Firing troops ----

TEST_F(Troops, FiringTroopsSwitchClipEveryTwoSecondsAndHoldAtTimeScaleZero) {
    Json clips = Json::array();
    // The clips last 5 s and loop, so a change every two seconds can't come from a clip running
    // out.
    for (const char* c : {"Fire_standing", "Reload_squat"})
        clips.push_back({{"name", c}, {"length", 5}, {"loop", true}, {"tracks", Json::array()}});
    loadText(cs::scene(Json::array({cs::object(
        "Squad", {0, 0, 0}, Json::array({cs::component("TroopsFiring", {{"model", "/Squad/Model"}})}),
        Json::array({cs::object("Model", {0, 0, 0},
                                Json::array({cs::component("Animation", {{"clips", clips}, {"playAutomatically", false}})}))}))})));
    auto* anim = at("/Squad/Model").getComponent<eng::Animation>();
    // Returns "none" if neither clip plays, which is the expected state during the first two
    // seconds.
    auto clipAt = [&]() -> std::string {
        if (anim->isPlaying("Fire_standing")) return "Fire_standing";
        if (anim->isPlaying("Reload_squat")) return "Reload_squat";
        return "none";
    };
    frames(1, kDt);
    // Taken after the start-up frame, because the script's two-second steps are counted from
    // there.
    double t0 = world.time().time;
    // (seconds after start, clip playing then)
    const std::vector<std::pair<double, std::string>> timeline{
        {1.98, "none"}, {2.0, "Fire_standing"}, {3.98, "Fire_standing"}, {4.0, "Reload_squat"}, {6.0, "Fire_standing"},
        {8.0, "Reload_squat"}};
    // Each entry continues from the one before, so the times must stay in ascending order. Pairs
    // such as 3.98 and 4.0 pin a change to a single frame.
    for (auto& [t, clip] : timeline) {
        while (world.time().time - t0 < t - 1e-6) frames(1, kDt);
        EXPECT_EQ(clipAt(), clip) << "at " << t << " s";
    }
    // At 8 s the reload clip has just begun. The 200 frames add 4 s of unscaled time but no scaled
    // time, so the next change still needs 100 running frames: 99 keep the clip and the last one
    // switches it.
    world.setTimeScale(0);
    frames(200, kDt);
    world.setTimeScale(1);
    frames(99, kDt);
    EXPECT_EQ(clipAt(), "Reload_squat") << "the pause held the 2-second step";
    frames(1, kDt);
    EXPECT_EQ(clipAt(), "Fire_standing");
}

// ---- Clean-up of objects that left the view ----

TEST_F(Troops, ASeenObjectVanishesSixSecondsAfterLeavingTheViewAndAnUnseenOneStays) {
    // The camera stands at the origin and sees the object at z = 10, while the one at z = -10 is
    // behind it. Both carry the same components, so only having been seen makes the difference.
    loadText(R"({"objects": [
      {"name": "Cam", "components": [{"type": "Camera", "fields": {"farClipPlane": 100}}]},
      {"name": "Seen", "position": [0, 0, 10], "components": [
         {"type": "MeshRenderer", "fields": {"mesh": "primitive:box"}}, {"type": "Destroyer"}]},
      {"name": "Unseen", "position": [0, 0, -10], "components": [
         {"type": "MeshRenderer", "fields": {"mesh": "primitive:box"}}, {"type": "Destroyer"}]}]})");
    frames(2, kDt);
    // The object must have been seen before it is moved away, since one that was not seen is left
    // alone.
    EXPECT_TRUE(at("/Seen").getComponent<Destroyer>()->seen());
    at("/Seen").transform().setPosition({0, 0, -10});
    frames(1, kDt);
    // The previous frame is the first in which the object is out of view, so the six seconds are
    // counted from here.
    double t0 = world.time().time;
    frames(100, kDt);
    at("/Seen").transform().setPosition({0, 0, 10});  // back in view: the clean-up stands
    while (world.time().time - t0 < 5.97) frames(1, kDt);
    EXPECT_NE(world.findPath("/Seen"), nullptr);
    // Three frames carry the time from just under 6 s to just past it, with room for the removal
    // to take effect.
    frames(3, kDt);
    EXPECT_EQ(world.findPath("/Seen"), nullptr);
    // Another 10 s, longer than the six-second delay, show that the unseen object isn't merely
    // removed later.
    frames(500, kDt);
    EXPECT_NE(world.findPath("/Unseen"), nullptr);
}

}  // namespace
