// Animal pick-up levels: level_1 at the drop-off ("Finish") and Level4to7 at the pick-up
// ("Pick"), their routines' timings, entering twice, pausing, and other tags.
#include "missions/Level4to7.h"
#include "missions/level_1.h"
#include "MissionScenes.h"

namespace {

using namespace test::missions;

// Paths of the four children of the "Sea" group built in animalScene; animalFields writes the same
// paths by number, so a renamed or added animal has to change in all three places.
const std::vector<std::string> kAnimals{"/Sea/a1", "/Sea/a2", "/Sea/a3", "/Sea/a4"};

Json animalFields() {
    Json f = Json::object();
    for (int i = 1; i <= 4; ++i) f["seaanimal" + std::to_string(i)] = "/Sea/a" + std::to_string(i);
    return f;
}

// Puts the component `cls` on the vehicle, with the one extra field that its class uses. /Complete
// and /Waiting are both built whichever class runs, so tests shared by the two classes can look up
// either path.
Json animalScene(const std::string& cls) {
    Json f = animalFields();
    if (cls == "level_1") f["level_complete"] = "/Complete";
    else f["pickanimals"] = "/Waiting";
    // /Waiting is built inactive, so a test that finds it shown right after the start is seeing
    // the component's own work.
    return Json::array({vehicle(Json::array({cs::component(cls, f)})), group("Sea", {"a1", "a2", "a3", "a4"}),
                        cs::inactive(cs::object("Complete")), cs::inactive(cs::object("Waiting")),
                        marker("Finish", 20, "Finish"), marker("Pick", 40, "Pick"), marker("Other", 60, "Player")});
}

class Animals : public MissionTest {
protected:
    // Its negation means that no animal shows, which is stricter than the negation of
    // allAnimalsShown; with only some shown, the "hidden" and the "all shown" checks both fail.
    bool anyAnimalShown() {
        for (auto& a : kAnimals)
            if (shown(a)) return true;
        return false;
    }
    bool allAnimalsShown() {
        for (auto& a : kAnimals)
            if (!shown(a)) return false;
        return true;
    }
    // Undoes the first run's effect so that a second run can be seen to show the animals again.
    void hideAnimals() {
        for (auto& a : kAnimals) at(a).setActive(false);
    }
};

TEST_F(Animals, TheDropOffShowsTheAnimalsAt2sAndCompletesAt6s) {
    start(animalScene("level_1"));
    EXPECT_FALSE(anyAnimalShown()) << "hidden at the start";
    double t0 = touch("/Finish");
    leave();
    EXPECT_NEAR(showsAfter("/Sea/a1", t0), 2, 1e-6);
    EXPECT_TRUE(allAnimalsShown());
    EXPECT_FALSE(shown("/Complete"));
    // Counted from the touch, not from the moment the animals appear: both routines start
    // together, one waiting 2 s and the other 6 s.
    EXPECT_NEAR(showsAfter("/Complete", t0), 6, 1e-6);
    EXPECT_FLOAT_EQ(world.time().timeScale, 0);
}

TEST_F(Animals, ThePickUpShowsTheAnimalsAndHidesTheWaitingGroupAt2s) {
    start(animalScene("Level4to7"));
    EXPECT_FALSE(anyAnimalShown());
    EXPECT_TRUE(shown("/Waiting")) << "the waiting group is shown at the start";
    double t0 = touch("/Pick");
    leave();
    // Stops one 0.02 s frame short of the 2 s wait, so the single frame below is the one in which
    // everything must change.
    runUntil(t0, 1.98);
    EXPECT_FALSE(anyAnimalShown());
    EXPECT_TRUE(shown("/Waiting"));
    frames(1, kDt);
    EXPECT_TRUE(allAnimalsShown());
    EXPECT_FALSE(shown("/Waiting"));
    EXPECT_FLOAT_EQ(world.time().timeScale, 1);
}

TEST_F(Animals, EnteringTwiceRunsEachRoutineTwiceAndTheSecondWaitStandsStillOnceTimeStops) {
    start(animalScene("level_1"));
    double t0 = touch("/Finish");
    leave();
    // The second touch takes a frame itself: 0.98 + 0.02 puts it 1 s after the first, which shifts
    // its results to 3 s and 7 s.
    runUntil(t0, 0.98);
    double t1 = touch("/Finish");  // 1 s after the first
    leave();
    ASSERT_NEAR(t1 - t0, 1, 1e-6);
    EXPECT_NEAR(showsAfter("/Sea/a1", t0), 2, 1e-6);
    hideAnimals();
    EXPECT_NEAR(showsAfter("/Sea/a1", t0), 3, 1e-6) << "the second sea run";
    EXPECT_NEAR(showsAfter("/Complete", t0), 6, 1e-6);
    ASSERT_FLOAT_EQ(world.time().timeScale, 0);
    at("/Complete").setActive(false);
    // These frames add nothing to scaled time, so the second wait keeps its remaining 1 s and ends
    // at 7 s on the scaled clock.
    frames(200, kDt);
    EXPECT_FALSE(shown("/Complete")) << "the second completelevel waits while time is stopped";
    world.setTimeScale(1);  // a window button
    EXPECT_NEAR(showsAfter("/Complete", t0), 7, 1e-6) << "and acts when its own wait ends";
    EXPECT_FLOAT_EQ(world.time().timeScale, 0);
}

TEST_F(Animals, PausingDuringAWaitProlongsItByThePausedTime) {
    start(animalScene("Level4to7"));
    double t0 = touch("/Pick");
    double u0 = world.time().unscaledTime;
    leave();
    runUntil(t0, 1);
    world.setTimeScale(0);
    // 50 frames of 0.02 s make 1 s that only the unscaled clock counts, so the wait still measures
    // 2 s from t0.
    frames(50, kDt);
    world.setTimeScale(1);
    EXPECT_NEAR(showsAfter("/Sea/a1", t0), 2, 1e-6);
    EXPECT_FALSE(shown("/Waiting"));
    EXPECT_NEAR(world.time().unscaledTime - u0, 3, 1e-6) << "2 s of play and 1 s paused";
}

struct TagCase {
    const char* cls;
    const char* marker;
};

class AnimalOtherTag : public Animals, public ::testing::WithParamInterface<TagCase> {};

TEST_P(AnimalOtherTag, DoesNothing) {
    start(animalScene(GetParam().cls));
    // The starting state differs by class: Level4to7 shows the waiting group and level_1 leaves it
    // hidden, so the test compares with what it found.
    bool waiting = shown("/Waiting");
    double t0 = touch(std::string("/") + GetParam().marker);
    leave();
    // Outlasts the longest wait, 6 s, so a routine started by mistake would have acted by now.
    runUntil(t0, 8);
    EXPECT_FALSE(anyAnimalShown());
    EXPECT_FALSE(shown("/Complete"));
    EXPECT_EQ(shown("/Waiting"), waiting);
    EXPECT_FLOAT_EQ(world.time().timeScale, 1);
}

// Each class gets the marker the other one answers to, plus one tagged "Player".
INSTANTIATE_TEST_SUITE_P(Table, AnimalOtherTag,
                         ::testing::Values(TagCase{"level_1", "Pick"}, TagCase{"level_1", "Other"},
                                           TagCase{"Level4to7", "Finish"}, TagCase{"Level4to7", "Other"}),
                         [](const auto& info) { return std::string(info.param.cls) + "_" + info.param.marker; });

struct NamedCase {
    const char* cls;
    const char* routine;
    const char* path;
    bool showsIt;  // false: the routine hides it
    double after;
};

class AnimalRoutineByName : public Animals, public ::testing::WithParamInterface<NamedCase> {};

// No marker is touched here, so the result comes from the named routine alone.
TEST_P(AnimalRoutineByName, StartsByNameAndActsAfterItsWait) {
    const NamedCase& c = GetParam();
    start(animalScene(c.cls));
    double t0 = now();
    eng::Component* owner = world.findComponent(c.cls);
    ASSERT_NE(owner, nullptr);
    owner->startRoutine(c.routine);
    runUntil(t0, c.after - 0.02);
    // The opposite of the final state: a routine that shows its object must find it hidden, and
    // animalspick must find /Waiting still shown.
    EXPECT_EQ(shown(c.path), !c.showsIt) << "before the wait ends";
    frames(1, kDt);
    EXPECT_EQ(shown(c.path), c.showsIt);
    EXPECT_FALSE(logged(eng::LogLevel::Warning, c.routine)) << "known by name";
}

INSTANTIATE_TEST_SUITE_P(Table, AnimalRoutineByName,
                         ::testing::Values(NamedCase{"level_1", "sea", "/Sea/a4", true, 2},
                                           NamedCase{"level_1", "completelevel", "/Complete", true, 6},
                                           NamedCase{"Level4to7", "sea", "/Sea/a4", true, 2},
                                           NamedCase{"Level4to7", "animalspick", "/Waiting", false, 2}),
                         [](const auto& info) { return std::string(info.param.cls) + "_" + info.param.routine; });

}  // namespace
