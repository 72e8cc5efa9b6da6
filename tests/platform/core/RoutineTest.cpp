// Delayed routines and delayed calls: when they resume, and when they end.
#include <gtest/gtest.h>

#include "support/EngineFixture.h"

using namespace eng;

namespace {

// Starts routines on request and notes the frame of each resume.
class Timed : public Component {
    // Registration under this class name is what lets the log line "Timed on /t" name the
    // component.
    CONVOY_COMPONENT(Timed)
public:
    // Kept in the order the marks were made; the ordering tests read it front to back, so entries
    // must not be sorted or merged.
    std::vector<std::pair<std::string, std::uint64_t>> marks;
    int calls = 0;

    // The frame counter is read at the moment of the call, so a mark placed after a co_await
    // records the frame in which the routine resumed.
    void mark(const std::string& what) { marks.emplace_back(what, world().time().frameCount); }
    void call() {
        ++calls;
        mark("call");
    }

    // The "begin" mark is made inside startRoutine itself, so the distance from "begin" to "end"
    // is the length of the wait in frames.
    Routine waitOnce(double s) {
        mark("begin");
        co_await seconds(s);
        mark("end");
    }
    // Events at 0, 1, 2, 3, 4 s and the end at 11 s, each wait counted from the last resume.
    Routine chain() {
        mark("0");
        co_await seconds(1);
        mark("1");
        co_await seconds(1);
        mark("2");
        co_await seconds(1);
        mark("3");
        co_await seconds(1);
        mark("4");
        co_await seconds(7);
        mark("11");
    }
    // Marks come before each wait, so three ticks fall in three successive frames, and a fourth
    // resume only leaves the loop.
    Routine frameByFrame() {
        for (int i = 0; i < 3; ++i) {
            mark("tick");
            co_await nextFrame();
        }
    }
    // Not a coroutine itself: it hands back the one made by waitOnce, which is enough for starting
    // by name.
    Routine fromName() { return waitOnce(0.5); }
    // The wait comes first so that the exception is thrown while the engine resumes the routine,
    // not inside the startRoutine call.
    Routine throws() {
        co_await nextFrame();
        throw std::runtime_error("routine failed");
    }
    // The inner routine runs to its own first wait within the startRoutine call, then control
    // returns here.
    Routine startsAnother() {
        mark("outer");
        startRoutine(waitOnce(1));
        mark("outer goes on");
        co_await nextFrame();
        mark("outer end");
    }
};

}  // namespace

// The strings are the lookup keys: invoke finds "call" among the operations, and startRoutine
// finds "fromName" among the routines.
CONVOY_REGISTER(Timed) {
    c.op("call", &Timed::call);
    c.routine("fromName", &Timed::fromName);
}

class Routines : public test::EngineTest {
protected:
    Timed& timed = world.createObject("t").addComponent<Timed>();
    // Gives the frame of the first mark with this name. A missing mark yields 0, so check has()
    // first where absence is possible.
    std::uint64_t frameOf(const std::string& what) const {
        for (auto& [w, f] : timed.marks)
            if (w == what) return f;
        return 0;
    }
    bool has(const std::string& what) const {
        return std::any_of(timed.marks.begin(), timed.marks.end(), [&](auto& m) { return m.first == what; });
    }
};

// One row of the table: frame length and wait are in seconds, the expected result in whole frames.
struct WaitCase {
    double dt;
    double wait;
    std::uint64_t framesLater;  // resumes this many frames after the frame it began in
};

class WaitTable : public Routines, public ::testing::WithParamInterface<WaitCase> {};

// A routine's wait, a delayed call and the delayed destroys of an object and of a component
// all come due by the same rule.
TEST_P(WaitTable, ResumesInTheFirstFrameThatReachesTheWait) {
    auto [dt, wait, later] = GetParam();
    frames(1, dt);  // leave the first frame (which always lasts one fixed step)
    Ref<GameObject> doomed(world.createObject("doomed"));
    Ref<Timed> doomedComponent(world.createObject("keeps").addComponent<Timed>());
    const std::uint64_t began = world.time().frameCount;
    timed.startRoutine(timed.waitOnce(wait));
    timed.invoke("call", wait);
    if (wait > 0) {  // a zero delay destroys at once, by another rule
        world.destroy(*doomed, wait);
        world.destroy(*doomedComponent, wait);
    }
    std::uint64_t objectGoneIn = 0, componentGoneIn = 0;
    for (int i = 0; i < 40; ++i) {
        frames(1, dt);
        if (!doomed && objectGoneIn == 0) objectGoneIn = world.time().frameCount;
        if (!doomedComponent && componentGoneIn == 0) componentGoneIn = world.time().frameCount;
    }
    ASSERT_TRUE(has("end"));
    ASSERT_TRUE(has("call"));
    EXPECT_EQ(frameOf("end") - began, later) << "dt " << dt << " wait " << wait;
    EXPECT_EQ(frameOf("call") - began, later) << "a delayed call; dt " << dt << " wait " << wait;
    if (wait > 0) {
        EXPECT_EQ(objectGoneIn - began, later) << "a delayed destroy of an object; dt " << dt << " wait " << wait;
        EXPECT_EQ(componentGoneIn - began, later) << "a delayed destroy of a component; dt " << dt << " wait " << wait;
    }
}

// In the "a hair under" rows the frame times summed in doubles stop just short of the wait
// (0.02 + 8 x 0.1 < 0.02 + 0.8): only the allowance of a microsecond makes them resume on time.
INSTANTIATE_TEST_SUITE_P(Table, WaitTable,
                         ::testing::Values(WaitCase{0.3, 1.0, 4},          // 1.2 s: rounds up to a frame
                                           WaitCase{0.25, 1.0, 4},         // exact
                                           WaitCase{0.02, 0.1, 5},         // exact: the sums reach the wait
                                           WaitCase{0.1, 0.8, 8},          // exact: a hair under
                                           WaitCase{0.3, 0.9, 3},          // exact: a hair under
                                           WaitCase{0.02, 0.2, 10},        // exact: a hair under
                                           WaitCase{0.1, 0.0, 1},          // a zero wait: the next frame
                                           WaitCase{1.0 / 3.0, 1.0, 3},    // exact thirds
                                           WaitCase{0.3, 0.29, 1}));

TEST_F(Routines, AChainIsExactWhenTheFrameTimeDividesOneSecond) {
    frames(1, 0.05);
    timed.startRoutine(timed.chain());
    // Read after the start but before any further frame, so it equals the frame of mark "0", which
    // is made at once.
    std::uint64_t start = world.time().frameCount;
    // 400 frames of 0.05 s make 20 s, well past the last event at 11 s, which is due 11 * 20 = 220
    // frames after the start.
    frames(400, 0.05);
    for (auto [name, seconds] : std::vector<std::pair<std::string, int>>{{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"11", 11}})
        EXPECT_EQ(frameOf(name) - start, static_cast<std::uint64_t>(seconds * 20)) << "event at " << seconds << " s";
}

TEST_F(Routines, EachLinkOfAChainRoundsUpToAFrame) {
    frames(1, 0.3);
    timed.startRoutine(timed.chain());
    std::uint64_t start = world.time().frameCount;
    frames(100, 0.3);
    // 1 s at 0.3 s frames is 4 frames (1.2 s) per link; the 7 s wait is 24 frames (7.2 s).
    EXPECT_EQ(frameOf("1") - start, 4u);
    // Four links of 4 frames each. Counted from the start instead, 4 s would need only 14 frames,
    // so 16 shows that the rounding adds up.
    EXPECT_EQ(frameOf("4") - start, 16u);
    // 16 frames for the first four links plus 24 for the last.
    EXPECT_EQ(frameOf("11") - start, 40u);
}

TEST_F(Routines, RunsAtOnceUpToItsFirstWaitAndTheStarterGoesOn) {
    frames(1);
    timed.startRoutine(timed.startsAnother());
    std::vector<std::string> order;
    for (auto& m : timed.marks) order.push_back(m.first);
    // No frame has run since the start, so neither "outer end" nor "end" may appear.
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "begin", "outer goes on"}));
}

TEST_F(Routines, TimeScaleZeroHoldsWaitsButNotFrames) {
    frames(1);
    timed.startRoutine(timed.waitOnce(0.5));
    world.setTimeScale(0);
    frames(100);
    EXPECT_FALSE(has("end"));
    world.setTimeScale(1);
    // The 100 held frames added nothing to the wait, and 31 frames at normal scale are enough to
    // complete it.
    frames(31);
    EXPECT_TRUE(has("end"));
}

TEST_F(Routines, NextFrameResumesEveryFrame) {
    frames(1);
    timed.startRoutine(timed.frameByFrame());
    frames(5);
    std::vector<std::uint64_t> ticks;
    for (auto& [w, f] : timed.marks) ticks.push_back(f);
    // Five frames are more than the loop needs, so exactly three ticks also shows that a finished
    // routine is not resumed.
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_EQ(ticks[1], ticks[0] + 1);
    EXPECT_EQ(ticks[2], ticks[1] + 1);
}

enum class Ending { Deactivate, DeactivateParent, Destroy, StopAll };

class RoutineEnds : public Routines, public ::testing::WithParamInterface<Ending> {};

// Each ending is applied while the 0.1 s wait is still pending.
TEST_P(RoutineEnds, AndNeverResumesAfterwards) {
    GameObject& parent = world.createObject("p");
    timed.transform().setParent(&parent.transform());
    frames(1);
    timed.startRoutine(timed.waitOnce(0.1));
    switch (GetParam()) {
        case Ending::Deactivate:
            // Both calls happen with no frame between them, so the routine has to end on
            // deactivation itself, not at some later check of the active state.
            timed.gameObject().setActive(false);
            timed.gameObject().setActive(true);  // reactivation does not revive it
            break;
        case Ending::DeactivateParent:
            // The child's own active flag is never touched; its routine must end because an
            // ancestor went inactive.
            parent.setActive(false);
            parent.setActive(true);
            break;
        case Ending::Destroy: world.destroy(timed.gameObject()); break;
        case Ending::StopAll: timed.stopAllRoutines(); break;
    }
    Ref<Timed> alive(timed);
    frames(30);
    // After a destroy the fixture's reference no longer names a live component, so the marks are
    // read only while the Ref still holds.
    if (alive) {
        EXPECT_FALSE(has("end"));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RoutineEnds,
                         ::testing::Values(Ending::Deactivate, Ending::DeactivateParent, Ending::Destroy, Ending::StopAll));

// The counterpart of the endings above: a disabled component on an active object still has its
// waits resumed.
TEST_F(Routines, DisablingOnlyTheComponentKeepsItsRoutines) {
    frames(1);
    timed.startRoutine(timed.waitOnce(0.1));
    timed.setEnabled(false);
    frames(10);
    EXPECT_TRUE(has("end"));
}

TEST_F(Routines, NotStartedOnAnObjectThatIsNotLive) {
    timed.gameObject().setActive(false);
    timed.startRoutine(timed.waitOnce(0));
    // Not even "begin" was marked, so calling waitOnce only creates the routine; its body runs
    // when startRoutine accepts it.
    EXPECT_TRUE(timed.marks.empty());
}

TEST_F(Routines, StartedByNameOrWarnedAbout) {
    frames(1);
    timed.startRoutine("fromName");
    // An unknown name is no more than a warning, and the routine started just before is
    // unaffected.
    timed.startRoutine("noSuchRoutine");
    frames(40);
    EXPECT_TRUE(has("end"));
    EXPECT_TRUE(logged(LogLevel::Warning, "no routine named \"noSuchRoutine\""));
}

TEST_F(Routines, AnExceptionInARoutineIsLoggedAndEndsOnlyIt) {
    frames(1);
    timed.startRoutine(timed.throws());
    // Started after the failing routine and still waiting when that one throws, so its "end" mark
    // shows that the failure did not spread.
    timed.startRoutine(timed.waitOnce(0.1));
    frames(10);
    EXPECT_TRUE(logged(LogLevel::Error, "Timed on /t: routine failed"));
    EXPECT_TRUE(has("end"));
}

TEST_F(Routines, DelayedCallsRunOnceAndStopOnlyByCancelOrDestroy) {
    frames(1);
    timed.invoke("call", 0.5);
    timed.gameObject().setActive(false);  // a delayed call survives deactivation
    // 29 frames fall just short of the 0.5 s delay, and the two that follow carry it past.
    frames(29);
    EXPECT_EQ(timed.calls, 0);
    EXPECT_TRUE(timed.isInvoking("call"));
    frames(2);
    EXPECT_EQ(timed.calls, 1);
    // A long run afterwards shows that the call does not repeat.
    frames(60);
    EXPECT_EQ(timed.calls, 1);
    EXPECT_FALSE(timed.isInvoking("call"));

    timed.invoke("call", 0.1);
    timed.cancelInvoke("call");
    frames(20);
    EXPECT_EQ(timed.calls, 1);

    timed.invoke("call", 0.1);
    timed.invoke("nope", 0.1);
    // Checked before another frame runs, so the name is looked up when invoke is called, not when
    // the delay expires.
    EXPECT_TRUE(logged(LogLevel::Warning, "no operation \"nope\""));
    world.destroy(timed.gameObject());
    frames(20);  // no crash, no call on a removed component
}
