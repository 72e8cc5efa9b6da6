// DestroyTimerScript: the object goes in the frame in which its time lived reaches the lifetime.
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "vehicle/DestroyTimerScript.h"

using namespace eng;

namespace {

struct TimerCase {
    float destroyAfter;
    float timeScale;  // frames of 1/3 s of real time (the longest the loop lets one be) at this scale
    float delta;      // the frame delta that gives
    int lastFrame;    // the frame in which the object is destroyed
};

class DestroyTimer : public test::EngineTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(DestroyTimer, DestroysInTheFrameInWhichTheTimerReachesTheLifetime) {
    const TimerCase& c = GetParam();
    world.frame(0.02);  // the first frame always runs with h
    world.setTimeScale(c.timeScale);
    GameObject& piece = world.createObject("Mark");
    piece.addComponent<DestroyTimerScript>().destroyAfter = c.destroyAfter;
    Ref<GameObject> ref(piece);
    for (int frame = 1; frame <= c.lastFrame; ++frame) {
        ASSERT_TRUE(ref) << "gone before frame " << frame;
        world.frame(1.0 / 3.0);
        ASSERT_FLOAT_EQ(world.time().deltaTime, c.delta);
    }
    EXPECT_FALSE(ref) << "still there after frame " << c.lastFrame;
}

INSTANTIATE_TEST_SUITE_P(Lifetimes, DestroyTimer,
                         ::testing::Values(TimerCase{7, 1.5f, 0.5f, 14},       // 14 x 0.5 = 7.0
                                           TimerCase{1, 0.75f, 0.25f, 4},      // exactly at the lifetime
                                           TimerCase{1.1f, 0.75f, 0.25f, 5},   // the next frame past it
                                           TimerCase{0, 1.5f, 0.5f, 1}));      // at the first frame

class DestroyTimerPaused : public test::EngineTest {};

TEST_F(DestroyTimerPaused, NothingGoesWhileTimeStandsStill) {
    world.frame(0.02);
    GameObject& piece = world.createObject("Mark");
    piece.addComponent<DestroyTimerScript>().destroyAfter = 0.5f;
    Ref<GameObject> ref(piece);
    world.setTimeScale(0);
    for (int i = 0; i < 30; ++i) world.frame(0.1);
    EXPECT_TRUE(ref);
    world.setTimeScale(1);
    for (int i = 0; i < 5; ++i) world.frame(0.1);
    EXPECT_FALSE(ref);
}

}  // namespace
