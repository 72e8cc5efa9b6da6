// Play_Level on the real frame loop and real physics: a floating box stands in for the
// truck; it is moved into the pick-up and drop-off triggers by hand, or driven into mines
// and obstacles by its velocity. Frames are 0.02 s, so whole seconds land on frames.
#include <map>
#include <optional>

#include "campaign/Level_Selection.h"
#include "campaign/Play_Level.h"
#include "platform/core/PrefStore.h"
#include "platform/gui/Text.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "ui/LiveMenu.h"
#include "support/EngineFixture.h"
#include "CampaignScenes.h"

namespace {

namespace cs = test::campaign;
using cs::Json;

// Plays whole missions on a JSON scene: the truck is put into triggers or given a velocity, and
// the tests then check at which scaled time objects appear, when the truck is held and how the
// game ends. A test first sets the stored "unLock", the static level number or a level flag,
// because start() loads the scene and runs the frame that reads them. From there enter() returns
// the time of a trigger entry, and watch() measures later events from that time. The tables at the
// end cover the choice of level group and the unlock value written on completion.
constexpr double kDt = 0.02;

// Every path here must match an object that missionScene() builds. The controller's truck field is
// left out on purpose of the start-up test, which expects the controller to find the body itself.
Json missionController() {
    Json f = {{"burner", {{"template", "burner"}}},
              {"before_pick", "/UI/BeforePick"},
              {"after_pick", "/UI/AfterPick"},
              {"Sitting_Army", "/Truck/Sitting"},
              {"Level_Complete_Window", "/UI/Complete"},
              {"GameOver_Window", "/UI/GameOver"},
              {"pauseWindow", "/UI/Pause"},
              {"FailedTask", "/UI/Failed"},
              {"ButtonClick", "sounds/click.wav"}};
    for (int i = 1; i <= 15; ++i) f["L" + std::to_string(i)] = "/Groups/L" + std::to_string(i);
    for (int i = 1; i <= 5; ++i) {
        f["Pick_army_" + std::to_string(i)] = "/Squad/Pick_" + std::to_string(i);
        f["Drop_army_" + std::to_string(i)] = "/Squad/Drop_" + std::to_string(i);
    }
    return cs::component("Play_Level", f);
}

// Triggers, a mine and a deadly wall around a truck at the origin; all fifteen level groups
// start active, so that a dispatch that runs nothing leaves them so.
std::string missionScene() {
    Json groups = Json::array(), squad = Json::array();
    for (int i = 1; i <= 15; ++i) groups.push_back(cs::object("L" + std::to_string(i)));
    for (int i = 1; i <= 5; ++i) {
        squad.push_back(cs::object("Pick_" + std::to_string(i)));
        squad.push_back(cs::object("Drop_" + std::to_string(i)));
    }
    Json ui = Json::array();
    for (const char* w : {"Complete", "Pause", "Failed", "BeforePick", "AfterPick"}) ui.push_back(cs::object(w));
    // Unlike the other windows, this one needs a Text, because reason() reads the message from it.
    ui.push_back(cs::object("GameOver", {0, 0, 0}, Json::array({cs::component("Text")})));
    return cs::scene(Json::array(
        {cs::object("Groups", {0, 0, 0}, Json::array(), groups),
         cs::tagged(cs::object("Cube_Pick", {0, 0, 30}, Json::array({cs::trigger()})), "Cube_Pick"),
         cs::tagged(cs::object("Cube_Drop", {0, 0, 60}, Json::array({cs::trigger()})), "Cube_Drop"),
         cs::tagged(cs::object("Mine", {6, 0, 0}, Json::array({cs::solid()})), "Mines"),
         cs::tagged(cs::object("Wall", {-6, 0, 0}, Json::array({cs::solid({1, 4, 4})})), "GameOver"),
         cs::tagged(cs::object("Truck", {0, 0, 0},
                               Json::array({cs::floatingBody(), cs::solid({2, 2, 4}),
                                            cs::component("ParticleSystem", {{"duration", 1.5}, {"playOnAwake", false}}),
                                            missionController(),
                                            cs::component("GameOverReason", {{"reason", "/UI/GameOver"},
                                                                             {"crashEffect", {{"template", "crash"}}}})}),
                               Json::array({cs::object("Sitting")})),
                    "Player"),
         cs::object("Squad", {0, 0, 0}, Json::array(), squad), cs::object("UI", {0, 0, 0}, Json::array(), ui)}));
}

class Mission : public test::EngineTest {
protected:
    Mission() {
        cs::copyAsset(assets.path(), "sounds/click.wav");
        // The name inside the template becomes the name of the copy, which is why the tests look
        // for "/Burner" and "/Crash".
        assets.write("templates/burner.json", R"({"name": "Burner"})");
        assets.write("templates/crash.json", R"({"name": "Crash"})");
    }
    // Set the level number, level flags and preferences before calling this; its single frame
    // already does the start-up and the level dispatch.
    void start() {
        loadText(missionScene());
        frames(1, kDt);
    }
    // Throws with the path in the message, so a missing object fails the test by name instead of
    // through a null pointer. Use world.findPath() where absence is a valid result.
    eng::GameObject& at(const std::string& path) {
        eng::GameObject* o = world.findPath(path);
        if (!o) throw std::runtime_error("no " + path);
        return *o;
    }
    bool shown(const std::string& path) { return at(path).activeInHierarchy(); }
    // What the game-over window says happened.
    std::string reason() { return at("/UI/GameOver").getComponent<eng::Text>()->text; }
    eng::Rigidbody& truck() { return *at("/Truck").getComponent<eng::Rigidbody>(); }
    Play_Level& controller() { return *at("/Truck").getComponent<Play_Level>(); }
    // Held: position and heading, so that a truck that drives on by itself cannot turn.
    bool frozen() {
        // The comparison is exact: an extra constraint or a missing one makes this false.
        return truck().constraints() == eng::RigidbodyConstraints{eng::RigidbodyConstraints::FreezePosition |
                                                                  eng::RigidbodyConstraints::FreezeRotationY};
    }
    double now() const { return world.time().time; }
    // Moves the truck into a trigger and runs frames until the entry is seen.
    double enter(const std::string& triggerPath, const std::string& firstSign) {
        at("/Truck").transform().setPosition(at(triggerPath).transform().position());
        // Allows up to five frames for the entry to be noticed. The sign must be hidden
        // beforehand; if it is already shown, no frame runs and the returned time isn't that of an
        // entry.
        for (int i = 0; i < 5 && !shown(firstSign); ++i) frames(1, kDt);
        EXPECT_TRUE(shown(firstSign)) << "entering " << triggerPath;
        return now();
    }
    // Runs frames until `seconds` of scaled time after t0 and records, for each path, the
    // first time (since t0) at which it was shown.
    std::map<std::string, double> watch(double t0, double seconds, const std::vector<std::string>& paths) {
        std::map<std::string, double> first;
        auto look = [&] {
            // The findPath() check has to come before shown(), which throws for an object that has
            // been destroyed. A path that was not shown at any look gets no entry in the map.
            for (auto& p : paths)
                if (!first.count(p) && world.findPath(p) && shown(p)) first[p] = now() - t0;
        };
        // Looks once before the first frame, so that something already visible is recorded at the
        // current time and not a frame late.
        look();
        // The small margin keeps rounding in the summed 0.02 s steps from adding a frame. The end
        // is counted from t0, not from the call, so repeated calls with one t0 continue the same
        // timeline. Scaled time has to keep running until then.
        while (now() - t0 < seconds - 1e-6) {
            frames(1, kDt);
            look();
        }
        return first;
    }
};

TEST_F(Mission, StartUpHidesTheWindowsAndTheSquad) {
    start();
    for (const char* p : {"/UI/Complete", "/UI/GameOver", "/UI/Pause", "/UI/Failed", "/UI/AfterPick", "/Truck/Sitting",
                          "/Squad/Pick_1", "/Squad/Drop_5"})
        EXPECT_FALSE(shown(p)) << p;
    EXPECT_TRUE(shown("/UI/BeforePick"));
    // No scene field names the truck, so this shows that the controller looked up the Rigidbody on
    // its own object.
    EXPECT_EQ(controller().truck.get(), &truck());
}

TEST_F(Mission, BoardingShowsASoldierASecondAndReleasesTheTruckAt11Seconds) {
    start();
    double t0 = enter("/Cube_Pick", "/Squad/Pick_1");
    EXPECT_TRUE(frozen()) << "held on entry";
    // The timeline is one soldier at once, four more at one-second steps up to 4 s, then seven
    // seconds of waiting, which makes 11 s. Stopping at 10.98 s leaves exactly one frame before
    // the release.
    auto first = watch(t0, 10.98, {"/Squad/Pick_2", "/Squad/Pick_3", "/Squad/Pick_4", "/Squad/Pick_5", "/Truck/Sitting"});
    // If a soldier was not shown, operator[] inserts 0 and the comparison fails, so no separate
    // check for the entry is needed.
    EXPECT_NEAR(first["/Squad/Pick_2"], 1, 1e-6);
    EXPECT_NEAR(first["/Squad/Pick_3"], 2, 1e-6);
    EXPECT_NEAR(first["/Squad/Pick_4"], 3, 1e-6);
    EXPECT_NEAR(first["/Squad/Pick_5"], 4, 1e-6);
    EXPECT_FALSE(first.count("/Truck/Sitting")) << "not before 11 s";
    EXPECT_TRUE(frozen()) << "still held at 10.98 s";
    frames(1, kDt);
    EXPECT_NEAR(now() - t0, 11, 1e-6);
    EXPECT_TRUE(shown("/Truck/Sitting"));
    EXPECT_EQ(truck().constraints(), eng::RigidbodyConstraints{eng::RigidbodyConstraints::None});
    EXPECT_FALSE(shown("/UI/BeforePick"));
    EXPECT_TRUE(shown("/UI/AfterPick"));
    // The destroyed trigger is looked for one frame after the release, when the removal has taken
    // effect.
    frames(1, kDt);
    EXPECT_EQ(world.findPath("/Cube_Pick"), nullptr) << "the pick-up trigger is destroyed";
}

TEST_F(Mission, AHeldTruckNeitherMovesNorTurns) {
    start();
    double t0 = enter("/Cube_Pick", "/Squad/Pick_1");
    eng::Vec3 p0 = at("/Truck").transform().position();
    eng::Quat r0 = at("/Truck").transform().rotation();
    // Without the hold, 8 units a second would carry the truck 40 units during the five seconds
    // watched below.
    truck().setVelocity({0, 0, 8});
    truck().setAngularVelocity({0, 3, 0});  // what the wheels of a self-driving truck do to it
    watch(t0, 5, {});
    EXPECT_LT(glm::length(at("/Truck").transform().position() - p0), 0.01f);
    // The absolute value is needed because a quaternion and its negative describe the same
    // rotation. A dot product of 0.9999 allows a turn of about 1.6 degrees.
    EXPECT_GT(std::fabs(glm::dot(at("/Truck").transform().rotation(), r0)), 0.9999f) << "no turning on the spot";
}

TEST_F(Mission, LeavingCompletesTheLevelAt11SecondsUnderTheFrozenWindow) {
    // A stored value higher than the one level 3 writes makes an overwrite distinguishable from
    // keeping the maximum.
    world.prefs().setInt("unLock", 9);
    Level_Selection::isLevel_3 = true;
    start();
    double tp = enter("/Cube_Pick", "/Squad/Pick_1");
    // Boarding takes 11 s and must be over before the drop-off, since arriving without the squad
    // fails the task instead.
    watch(tp, 11.5, {});
    double t0 = enter("/Cube_Drop", "/Squad/Drop_1");
    EXPECT_TRUE(frozen());
    auto first = watch(t0, 10.98, {"/Squad/Drop_2", "/Squad/Drop_3", "/Squad/Drop_4", "/Squad/Drop_5", "/UI/Complete"});
    for (int k = 2; k <= 5; ++k) EXPECT_NEAR(first["/Squad/Drop_" + std::to_string(k)], k - 1, 1e-6) << k;
    EXPECT_FALSE(first.count("/UI/Complete"));
    // Time must still run one frame before completion, so the freeze checked below belongs to the
    // completion itself.
    EXPECT_EQ(world.time().timeScale, 1);
    frames(1, kDt);
    EXPECT_TRUE(shown("/UI/Complete"));
    EXPECT_FALSE(shown("/Truck/Sitting"));
    EXPECT_FALSE(shown("/UI/AfterPick")) << "the hint goes with the completion";
    EXPECT_EQ(world.time().timeScale, 0);
    EXPECT_EQ(world.audio().listenerVolume(), 0);
    EXPECT_EQ(world.prefs().getInt("unLock"), 4) << "level 3 writes 4 over a stored 9";
}

TEST_F(Mission, PausingDuringTheSevenSecondWaitStretchesIt) {
    start();
    double t0 = enter("/Cube_Pick", "/Squad/Pick_1");
    // Unscaled time goes on during a pause, so it can measure play and pause together.
    double real0 = world.time().unscaledTime;
    // The last soldier appears at 4 s, so stopping at 6 s puts the pause inside the seven-second
    // wait.
    watch(t0, 6, {});
    controller().pause();
    EXPECT_TRUE(shown("/UI/Pause"));
    EXPECT_EQ(world.time().timeScale, 0);
    frames(250, kDt);  // 5 s paused
    EXPECT_FALSE(shown("/Truck/Sitting"));
    controller().resume();
    EXPECT_FALSE(shown("/UI/Pause"));
    while (!shown("/Truck/Sitting")) frames(1, kDt);
    // The margin is just over one 0.02 s frame, since the loop only notices the change at the end
    // of a frame.
    EXPECT_NEAR(world.time().unscaledTime - real0, 16, 0.021) << "11 s of play plus 5 s of pause";
}

TEST_F(Mission, DropOffBeforePickUpFailsTheTaskWithoutHoldingTheTruck) {
    start();
    // The failure window serves as the sign of entry here, because no soldier steps out.
    double t0 = enter("/Cube_Drop", "/UI/Failed");
    EXPECT_FALSE(frozen());
    EXPECT_FALSE(shown("/Squad/Drop_1"));
    auto first = watch(t0, 2, {"/UI/GameOver"});
    // The failure window stays for two seconds and is then replaced by the game-over window.
    EXPECT_NEAR(first["/UI/GameOver"], 2, 1e-6);
    EXPECT_FALSE(shown("/UI/Failed"));
    EXPECT_EQ(world.time().timeScale, 0);
    EXPECT_EQ(world.audio().listenerVolume(), 0);
    EXPECT_FALSE(world.prefs().has("unLock"));
    EXPECT_EQ(reason(), "You reached the camp without the squad.");
}

TEST_F(Mission, AMineThrowsTheTruckLeavesABurnerAndEndsTheGame3SecondsLater) {
    start();
    truck().setVelocity({10, 0, 0});
    // Stops in the frame in which the burner appears, so that t0 below is the time of the
    // explosion. The limit of 50 frames makes a missed mine fail the assertion instead of looping
    // on.
    for (int i = 0; i < 50 && world.findPath("/Burner") == nullptr; ++i) frames(1, kDt);
    ASSERT_NE(world.findPath("/Burner"), nullptr) << "a burning copy where the truck is";
    double t0 = now();
    EXPECT_NEAR(at("/Burner").transform().position().x, at("/Truck").transform().position().x, 0.5);
    EXPECT_TRUE(at("/Truck").getComponent<eng::ParticleSystem>()->isPlaying());
    // The lift is read after two more frames, when the physics has turned the explosion into
    // velocity.
    frames(2, kDt);
    EXPECT_GT(truck().velocity().y, 0.1f) << "the explosion lifts the truck";
    watch(t0, 1.4, {});
    EXPECT_NE(world.findPath("/Mine"), nullptr) << "the mine stays for the effect's 1.5 s";
    // Three frames past the effect's 1.5 s, which leaves room for the removal to take effect.
    watch(t0, 1.56, {});
    EXPECT_EQ(world.findPath("/Mine"), nullptr);
    EXPECT_FALSE(shown("/UI/GameOver"));
    // Still measured from the explosion, so the expected entry is 3, although only about 1.44 s
    // are run here.
    auto first = watch(t0, 3.0, {"/UI/GameOver"});
    EXPECT_NEAR(first["/UI/GameOver"], 3, 1e-6);
    EXPECT_EQ(world.time().timeScale, 0);
    EXPECT_EQ(world.audio().listenerVolume(), 0);
    EXPECT_EQ(reason(), "Your truck drove onto a mine.");
}

TEST_F(Mission, ADeadlyObstacleEndsTheGameAtOnce) {
    start();
    truck().setVelocity({-10, 0, 0});
    for (int i = 0; i < 50 && !shown("/UI/GameOver"); ++i) frames(1, kDt);
    EXPECT_TRUE(shown("/UI/GameOver"));
    EXPECT_EQ(world.time().timeScale, 0);
    EXPECT_EQ(world.audio().listenerVolume(), 0);
    EXPECT_EQ(world.findPath("/Burner"), nullptr) << "no burning copy of the truck";
    EXPECT_NE(world.findPath("/Mine"), nullptr) << "the mines are not touched";
    EXPECT_EQ(reason(), "Your truck crashed into a barricade.");
    ASSERT_NE(world.findPath("/Crash"), nullptr) << "the crash leaves its effect";
    // The truck's centre is near x = -4.5 when its side meets the wall's face at -5.5, so both the
    // truck's position and the point of contact pass this bound.
    EXPECT_LT(at("/Crash").transform().position().x, -4) << "where the truck struck the wall";
}

// ---- Level dispatch ----

struct DispatchCase {
    const char* what;
    // The static level number before start(), as an earlier mission would have left it.
    int levelNo;
    int flag;  // 0: none
    int activeGroup;  // 0: every group as the scene set it (all active)
    int levelNoAfter;
};

class Dispatch : public Mission, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(Dispatch, TheFirstFrameLeavesOneGroupActive) {
    const DispatchCase& c = GetParam();
    Play_Level::levelNo = c.levelNo;
    // Without a request the controller has only levelNo to go by, as after a reload.
    if (c.flag) Level_Selection::requestLevel(c.flag);
    start();
    for (int n = 1; n <= 15; ++n) {
        bool expect = c.activeGroup == 0 || n == c.activeGroup;
        EXPECT_EQ(shown("/Groups/L" + std::to_string(n)), expect) << c.what << ": group " << n;
    }
    EXPECT_EQ(Play_Level::levelNo, c.levelNoAfter) << c.what;
    // The request must be used up in the first frame, including the flag of the level that was
    // chosen; otherwise a later reload would see it again.
    for (int n = 1; n <= 15; ++n) EXPECT_FALSE(*Level_Selection::levelFlag(n)) << c.what << ": flag " << n;
    // Further frames must not dispatch again or change the number.
    frames(3, kDt);
    EXPECT_EQ(Play_Level::levelNo, c.levelNoAfter) << c.what << ": it stays";
}

// A requested flag wins over levelNo: with 7 stored and flag 1, group 1 stays active and levelNo
// becomes 1. Without a flag, levelNo itself decides, so 4 gives group 4. The values 0 and 16 match
// no level, which leaves all fifteen groups active and the number unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, Dispatch,
    ::testing::Values(DispatchCase{"level 1 chosen after level 7 was played", 7, 1, 1, 1},
                      DispatchCase{"level 9 chosen after level 3 was played", 3, 9, 9, 9},
                      DispatchCase{"a reload resumes levelNo", 4, 0, 4, 4},
                      DispatchCase{"fresh start: nothing runs", 0, 0, 0, 0},
                      DispatchCase{"after next_Level from 15: nothing runs", 16, 0, 0, 16},
                      DispatchCase{"a flag with the same level", 15, 15, 15, 15}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// ---- Unlock writes ----

struct UnlockCase {
    int level;
    // nullopt means that the key is missing before the mission starts.
    std::optional<int> stored;
    std::optional<int> after;  // nullopt: the key stays missing
    bool logsSetValue;
};

class Unlock : public Mission, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(Unlock, CompletingALevelWritesTheNextOneWhateverWasStored) {
    const UnlockCase& c = GetParam();
    if (c.stored) world.prefs().setInt("unLock", *c.stored);
    Play_Level::levelNo = c.level;
    start();
    // enter() supplies the start time for watch(). The 11.2 s cover the full boarding, so that the
    // drop-off below is accepted.
    watch(enter("/Cube_Pick", "/Squad/Pick_1"), 11.2, {});
    // Completion falls on the 11 s frame exactly, and it stops scaled time, so the watch must not
    // ask for more than that.
    watch(enter("/Cube_Drop", "/Squad/Drop_1"), 11, {});
    ASSERT_TRUE(shown("/UI/Complete"));
    if (c.after) {
        // The default of -1 is not an expected value in the table, so a missing key can't pass as
        // a correct write.
        EXPECT_EQ(world.prefs().getInt("unLock", -1), *c.after) << "level " << c.level;
    }
    else EXPECT_FALSE(world.prefs().has("unLock")) << "level " << c.level;
    EXPECT_EQ(logged(eng::LogLevel::Info, "set value = 2"), c.logsSetValue) << "level " << c.level;
}

// Level n writes n + 1 even when that lowers the stored value: level 1 turns a stored 7 into 2,
// and level 3 turns 9 into 4. Level 15 has no successor, so it keeps a stored 6 and does not
// create a missing key; 16 behaves the same way.
INSTANTIATE_TEST_SUITE_P(Table, Unlock,
                         ::testing::Values(UnlockCase{1, std::nullopt, 2, true}, UnlockCase{1, 7, 2, true},
                                           UnlockCase{3, 9, 4, false}, UnlockCase{14, 2, 15, false},
                                           UnlockCase{15, 6, 6, false}, UnlockCase{15, std::nullopt, std::nullopt, false},
                                           UnlockCase{16, std::nullopt, std::nullopt, false}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// ---- Window handlers ----

TEST_F(Mission, NextLevelFrom15RaisesLevelNoTo16AndUnfreezes) {
    Play_Level::levelNo = 15;
    start();
    // Sets up the state of a finished level by hand (frozen, muted, window open), which saves
    // playing through boarding and drop-off.
    world.setTimeScale(0);
    world.audio().setListenerVolume(0);
    at("/UI/Complete").setActive(true);
    controller().next_Level();
    // The number goes past the last level; the dispatch table shows that 16 then runs no group.
    EXPECT_EQ(Play_Level::levelNo, 16);
    EXPECT_FALSE(shown("/UI/Complete"));
    EXPECT_EQ(world.time().timeScale, 1);
    EXPECT_EQ(world.audio().listenerVolume(), 1);
}

TEST_F(Mission, ResumeAppliesTheMusicSettingAndGoToMenuUnfreezes) {
    start();
    // Both settings run in one world, so the first pass must leave time running and the window
    // closed for the second.
    for (bool music : {true, false}) {
        LiveMenu::musicBool = music;
        controller().pause();
        EXPECT_EQ(world.time().timeScale, 0);
        EXPECT_EQ(world.audio().listenerVolume(), 0);
        EXPECT_TRUE(shown("/UI/Pause"));
        controller().resume();
        EXPECT_FALSE(shown("/UI/Pause"));
        EXPECT_EQ(world.time().timeScale, 1);
        EXPECT_EQ(world.audio().listenerVolume(), music ? 1 : 0) << "music " << music;
    }
    controller().pause();
    // Called while paused, because the menu would otherwise inherit a time scale of 0.
    controller().goToMenu();
    EXPECT_EQ(world.time().timeScale, 1);
}

}  // namespace
