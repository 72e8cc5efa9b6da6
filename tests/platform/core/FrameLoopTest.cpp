// The frame loop's order, start rules, time and fixed steps.
#include <functional>

#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "support/TestComponents.h"

using namespace eng;
using test::journal;
using test::Recorder;

namespace {

// Runs whole frames of a world and compares the callbacks that components receive with the
// expected order and number. Recorder components write "label:moment" entries into one journal
// shared by all tests, so the fixture empties it first and take() empties it after each look.
// Small helper components interfere in the middle of a frame: they create an object, stop time,
// destroy themselves or use a dead reference. Many tests spend one frame first, because the first
// frame counts as one fixed step of 0.02 s whatever length is passed.
class FrameLoop : public test::EngineTest {
protected:
    FrameLoop() { journal().clear(); }
    // Leaves "created" and "enabled" entries for the label in the journal; a test that is not
    // about them calls take() before it goes on.
    Recorder& recorder(const std::string& label, GameObject* parent = nullptr) {
        GameObject& o = world.createObject(label, parent);
        o.setActive(false);  // name the recorder before its first callback
        auto& r = o.addComponent<Recorder>();
        r.label = label;
        o.setActive(true);
        return r;
    }
    // Returns only what was written since the last call: the copy has to be made before the shared
    // journal is cleared.
    std::vector<std::string> take() {
        auto j = journal();
        journal().clear();
        return j;
    }
};

// A component that makes another while a given moment runs.
class Spawner : public Component {
    CONVOY_COMPONENT(Spawner)
public:
    // Chooses the moment of the spawn: the physics step if true, the frame update if false. It
    // must be set before the first frame runs.
    bool inPhysics = false;
    bool done = false;

private:
    void spawn() {
        // One spawn only, or every further frame would add another recorder and spoil the counts.
        if (done) return;
        done = true;
        GameObject& o = world().createObject("spawned");
        // The object is already active, so the label comes too late for the recorder's first
        // callbacks. The tests look only for later entries, "start" and "frame".
        o.addComponent<Recorder>().label = "spawned";
    }
    void onFrame() override {
        if (!inPhysics) spawn();
    }
    void onPhysicsStep() override {
        if (inPhysics) spawn();
    }
};

// Sets the time scale to zero in its first physics step.
class Stopper : public Component {
    CONVOY_COMPONENT(Stopper)
public:
    int steps = 0;

private:
    void onPhysicsStep() override {
        ++steps;
        world().setTimeScale(0);
    }
};

// Destroys its own object (a duplicate of a single-instance manager) when created.
class Duplicate : public Component {
    CONVOY_COMPONENT(Duplicate)
private:
    // The object is live until the end of the frame, so this alone does not show that its start is
    // skipped; the journal entry in onStart would give that away.
    void onCreated() override { world().destroy(gameObject()); }
    void onStart() override { journal().push_back("duplicate:start"); }
};

// Uses a reference every frame.
class RefUser : public Component {
    CONVOY_COMPONENT(RefUser)
public:
    Ref<GameObject> target;

private:
    // Used without a check on purpose: once the target is destroyed, this line is the failing
    // callback that the broken-reference test needs.
    void onFrame() override { target->setName("x"); }
};

}  // namespace

// The name given here is the one that appears in the error text, "field target refers to no
// object".
CONVOY_REGISTER(RefUser) { c.field("target", &RefUser::target); }
CONVOY_REGISTER(Spawner) {}
CONVOY_REGISTER(Stopper) {}
CONVOY_REGISTER(Duplicate) {}

TEST_F(FrameLoop, OneFrameRunsTheMomentsInOrder) {
    recorder("a");
    EXPECT_EQ(take(), (std::vector<std::string>{"a:created", "a:enabled"}));
    world.frame(0.02);  // the first frame uses one fixed step of time: exactly one step
    EXPECT_EQ(take(), (std::vector<std::string>{"a:start", "a:physics", "a:frame", "a:after", "a:gui"}));
}

TEST_F(FrameLoop, CallbacksFollowSceneOrderAndReachOnlyLiveObjects) {
    Recorder& a = recorder("a");
    Recorder& b = recorder("b", &a.gameObject());
    recorder("c");
    frames(1);
    take();
    a.gameObject().setActive(false);  // hides b too
    EXPECT_EQ(take(), (std::vector<std::string>{"a:disabled", "b:disabled"}));
    // A sixtieth of a second is less than the 0.02 s step and the first frame left no remainder,
    // so no "c:physics" entry is due.
    frames(1, 1.0 / 60);
    EXPECT_EQ(take(), (std::vector<std::string>{"c:frame", "c:after", "c:gui"}));
    a.gameObject().setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"a:enabled", "b:enabled"}));  // created once only
    EXPECT_FALSE(b.gameObject().activeSelf() == false);
}

TEST_F(FrameLoop, DisabledComponentsGetNoUpdatesAndStartWhenFirstEnabled) {
    Recorder& a = recorder("a");
    a.setEnabled(false);
    take();
    frames(2);
    EXPECT_TRUE(take().empty());
    a.setEnabled(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"a:enabled"}));
    // Enabling gives only "enabled" at once; the start waits for the next frame and comes before
    // that frame's other callbacks.
    frames(1);
    auto j = take();
    ASSERT_FALSE(j.empty());
    EXPECT_EQ(j.front(), "a:start");
}

// The spawn happens during the update pass, which does not take in objects made while it runs. The
// new object is still started in that frame.
TEST_F(FrameLoop, MadeDuringUpdateIsFirstUpdatedNextFrame) {
    world.createObject("s").addComponent<Spawner>();
    frames(1);
    auto j = take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "spawned:frame"), 0);
    EXPECT_EQ(std::count(j.begin(), j.end(), "spawned:start"), 1);  // started before the after-frame pass
    frames(1);
    j = take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "spawned:frame"), 1);
}

// Physics steps run before the update pass, so an object made in one is there in time for it. The
// first frame has exactly one step, which is enough for the spawn.
TEST_F(FrameLoop, MadeInAPhysicsStepIsUpdatedInThatSameFrame) {
    world.createObject("s").addComponent<Spawner>().inPhysics = true;
    frames(1);
    auto j = take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "spawned:frame"), 1);
}

// The object was live before the destroy call, so it still gets "disabled" and "destroyed", but no
// "start" although a frame ran.
TEST_F(FrameLoop, DestroyedBeforeStartNeverStarts) {
    Recorder& a = recorder("a");
    world.destroy(a.gameObject());
    frames(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"a:created", "a:enabled", "a:disabled", "a:destroyed"}));
}

TEST_F(FrameLoop, DestroyIsEffectiveAtTheEndOfTheFrameAndEmptiesHandles) {
    Recorder& a = recorder("a");
    a.gameObject().setTag("Mines");
    Ref<GameObject> handle(a.gameObject());
    frames(1);
    take();
    world.destroy(a.gameObject());
    // Searches still find it until the destruction point; it gets no more updates.
    EXPECT_EQ(world.findWithTag("Mines"), &a.gameObject());
    EXPECT_TRUE(handle);
    frames(1);
    // The frame ran in full, yet there is no "physics" or "frame" entry: an object marked for
    // destruction is passed over before it is removed.
    EXPECT_EQ(take(), (std::vector<std::string>{"a:disabled", "a:destroyed"}));
    EXPECT_EQ(world.findWithTag("Mines"), nullptr);
    EXPECT_FALSE(handle);
    EXPECT_EQ(handle.get(), nullptr);
}

// The first active object with a tag, asked for again and again (as a script does every
// frame), follows every change of the scene between the questions.
TEST_F(FrameLoop, TagSearchesFollowTheScene) {
    // "first" stands before "second" in scene order through its group, so it wins whenever both
    // are active and carry the tag.
    GameObject& group = world.createObject("group");
    GameObject& first = world.createObject("first", &group);
    GameObject& second = world.createObject("second");
    first.setTag("Zone");
    second.setTag("Zone");
    EXPECT_EQ(world.findWithTag("Zone"), &first);
    group.setActive(false);
    EXPECT_EQ(world.findWithTag("Zone"), &second) << "the first one's group went inactive";
    group.setActive(true);
    EXPECT_EQ(world.findWithTag("Zone"), &first) << "and active again";
    first.setTag("Other");
    EXPECT_EQ(world.findWithTag("Zone"), &second) << "the first one's tag changed";
    EXPECT_EQ(world.findWithTag("Other"), &first);
    // Moves the object out of its group and below "second", which changes its place in the scene
    // order as well as its parent.
    first.transform().setParent(&second.transform());
    second.setTag("Gone");
    first.setTag("Zone");
    EXPECT_EQ(world.findWithTag("Zone"), &first) << "re-parented, and tagged again";
    world.destroy(first);
    EXPECT_EQ(world.findWithTag("Zone"), &first) << "found until the destruction point";
    frames(1);
    EXPECT_EQ(world.findWithTag("Zone"), nullptr);
    GameObject& made = world.createObject("made");
    made.setTag("Zone");
    EXPECT_EQ(world.findWithTag("Zone"), &made) << "made at run time";
}

// The first component of a class, and all of them, asked for again and again (as the HUD asks
// for the drawing camera every frame), follow every change of the scene between the
// questions: activation, re-parenting (the scene order), components and objects destroyed,
// made at run time and copied. Each row changes the scene, then checks both searches, by
// type and by registered name.
TEST_F(FrameLoop, ComponentSearchesFollowTheScene) {
    GameObject& group = world.createObject("group");
    GameObject& first = world.createObject("first", &group);
    GameObject& second = world.createObject("second");
    Recorder* a = &first.addComponent<Recorder>();
    Recorder* b = &second.addComponent<Recorder>();
    Recorder* made = nullptr;
    Recorder* copied = nullptr;
    struct Row {
        const char* what;
        std::function<void()> change;
        std::function<Recorder*()> first;
        std::function<std::vector<Recorder*>()> all;  // on active objects, in scene order
    };
    const std::vector<Row> rows{
        {"as made", [] {}, [&] { return a; }, [&] { return std::vector{a, b}; }},
        {"the first one's group inactive", [&] { group.setActive(false); }, [&] { return b; },
         [&] { return std::vector{b}; }},
        {"and active again", [&] { group.setActive(true); }, [&] { return a; }, [&] { return std::vector{a, b}; }},
        {"its group moved under the second", [&] { group.transform().setParent(&second.transform()); },
         [&] { return b; }, [&] { return std::vector{b, a}; }},
        {"the second's component destroyed", [&] { world.destroy(*b); }, [&] { return a; },
         [&] { return std::vector{a}; }},
        {"past the destruction point", [&] { frames(1); }, [&] { return a; }, [&] { return std::vector{a}; }},
        {"one made at run time",
         [&] {
             made = &world.createObject("made").addComponent<Recorder>();
         },
         [&] { return a; }, [&] { return std::vector{a, made}; }},
        {"the group copied", [&] { copied = world.instantiate(group).getComponentInChildren<Recorder>(); },
         [&] { return a; }, [&] { return std::vector{a, made, copied}; }},
        {"the first one's object destroyed, after the frame",
         [&] {
             world.destroy(first);
             frames(1);
         },
         [&] { return made; }, [&] { return std::vector{made, copied}; }},
        {"a second component on the made object, disabled", [&] { made->gameObject().addComponent<Recorder>().setEnabled(false); },
         [&] { return made; },
         [&] { return std::vector{made, made->gameObject().getComponents<Recorder>()[1], copied}; }},
    };
    for (auto& row : rows) {
        row.change();
        EXPECT_EQ(world.findComponent<Recorder>(), row.first()) << row.what;
        EXPECT_EQ(world.findComponent("Recorder"), row.first()) << row.what;
        EXPECT_EQ(world.findComponents<Recorder>(), row.all()) << row.what;
    }
}

// A handle that outlives its world (a class-level Ref of a single instance, kept across a
// test's or a bot's fresh worlds) finds nothing in the next world, even where that world has
// put other objects and components in the same slots.
TEST(Handles, AHandleFromAWorldSinceDestroyedFindsNothingInTheNext) {
    Ref<GameObject> object;
    Ref<Recorder> component;
    {
        eng::World first;
        GameObject& o = first.createObject("first");
        object = o;
        component = o.addComponent<Recorder>();
        ASSERT_TRUE(object && component);
    }
    eng::World second;
    for (int i = 0; i < 4; ++i) {
        GameObject& o = second.createObject("second");
        o.addComponent<RefUser>();
        o.addComponent<Recorder>();
    }
    EXPECT_EQ(object.get(), nullptr);
    EXPECT_EQ(component.get(), nullptr) << "the handle resolved to a component of the new world";
}

TEST_F(FrameLoop, DelayedDestroyCountsScaledSeconds) {
    Recorder& a = recorder("a");
    Ref<GameObject> h(a.gameObject());
    world.destroy(a.gameObject(), 1.0);
    frames(1, 0.25);  // first frame: 0.02 s
    frames(3, 0.25);  // 0.77 s
    EXPECT_TRUE(h);
    world.setTimeScale(0);
    // Ten frames would add 2.5 s, far more than the 0.23 s still to go, if the delay counted
    // unscaled time.
    frames(10, 0.25);
    EXPECT_TRUE(h) << "time scale 0 holds a delayed destroy";
    world.setTimeScale(1);
    frames(1, 0.25);  // 1.02 s
    EXPECT_FALSE(h);
}

TEST_F(FrameLoop, DuplicateManagerRemovesItselfBeforeStarting) {
    world.createObject("m").addComponent<Duplicate>();
    frames(2);
    // An empty journal is the proof that onStart did not run, since it would have written
    // "duplicate:start".
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(world.find("m"), nullptr);
}

struct StepCase {
    const char* name;
    float scale;
    double dt;
    int frames;
    // Steps after the first frame only; the test discards the one from that frame.
    int expectedSteps;
};

class FixedSteps : public FrameLoop, public ::testing::WithParamInterface<StepCase> {};

TEST_P(FixedSteps, CountsStepsFromScaledTime) {
    const StepCase& c = GetParam();
    int steps = 0;
    Recorder& r = recorder("a");
    frames(1);  // first frame: one step at scale 1
    take();
    world.setTimeScale(c.scale);
    frames(c.frames, c.dt);
    for (auto& e : take()) steps += e == "a:physics";
    EXPECT_EQ(steps, c.expectedSteps) << c.name;
    (void)r;
}

// Steps due are scaled time divided by 0.02 s: 120 frames of 1/60 s at scale 0.5 make 1 s, so 50.
// A 2 s frame is cut to 1/3 s, which holds 16 whole steps. At scale 3 a frame of 1/3 s would be
// due 50, but no more than 17 run. The names contain spaces, which GoogleTest does not accept in
// test names, so the index is used.
INSTANTIATE_TEST_SUITE_P(
    Table, FixedSteps,
    ::testing::Values(StepCase{"one step per 0.02 s", 1, 0.02, 50, 50},
                      StepCase{"60 fps: 50 steps a second", 1, 1.0 / 60, 60, 50},
                      StepCase{"scale 0 runs no steps", 0, 1.0 / 60, 60, 0},
                      StepCase{"scale 0.5 runs half", 0.5f, 1.0 / 60, 120, 50},
                      StepCase{"a long frame is capped at 1/3 s", 1, 2.0, 1, 16},
                      StepCase{"scale 3 with long frames: 17 steps at most", 3, 1.0 / 3, 1, 17}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(FrameLoop, StoppingTimeInAStepCancelsTheFramesRemainingSteps) {
    // The first frame is spent before the Stopper exists, so that its count starts with the long
    // frame.
    frames(1);
    auto& s = world.createObject("s").addComponent<Stopper>();
    // Time stops within the first of the ten steps, and the other nine are dropped.
    frames(1, 0.2);  // ten steps due
    EXPECT_EQ(s.steps, 1);
    EXPECT_EQ(world.time().timeScale, 0);
    world.setTimeScale(1);
    frames(1, 0.02);
    EXPECT_EQ(s.steps, 2) << "cancelled steps do not come back";
}

TEST_F(FrameLoop, TimeSumsDeltasAndScaleZeroStopsScaledTime) {
    frames(1, 0.5);  // first frame: h
    EXPECT_DOUBLE_EQ(world.time().time, 0.02);
    // Each 0.5 s frame counts as 1/3 s, in unscaled time too, as the sum further down shows.
    frames(2, 0.5);
    EXPECT_DOUBLE_EQ(world.time().time, 0.02 + 2 * 1.0 / 3.0);  // capped deltas
    world.setTimeScale(0);
    frames(3, 0.1);
    EXPECT_DOUBLE_EQ(world.time().time, 0.02 + 2 * 1.0 / 3.0);
    EXPECT_EQ(world.time().deltaTime, 0.0f);
    EXPECT_NEAR(world.time().unscaledTime, 0.02 + 2 / 3.0 + 0.3, 1e-12);
    EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime, 0.1f);
}

TEST_F(FrameLoop, ABrokenReferenceIsLoggedAndTheLoopGoesOn) {
    GameObject& gone = world.createObject("gone");
    world.createObject("user").addComponent<RefUser>().target = Ref<GameObject>(gone);
    // Created after the failing component, so its callback comes later in the same pass and shows
    // that the error did not end the pass.
    recorder("after");
    world.destroy(gone);
    frames(1);  // the target is removed at the end of this frame
    EXPECT_FALSE(logged(LogLevel::Error, "RefUser"));
    frames(1);
    EXPECT_TRUE(logged(LogLevel::Error, "RefUser on /user: field target refers to no object"));
    auto j = take();
    EXPECT_NE(std::find(j.begin(), j.end(), "after:frame"), j.end()) << "the next callback still runs";
    frames(1);
    // The target was still there in the first of the three frames; the second and third each log
    // one error.
    EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(), [](auto& l) { return l.level == LogLevel::Error; }), 2)
        << "one error per failing callback, frame after frame";
}
