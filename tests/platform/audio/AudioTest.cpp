// Audio: listener volume and pause, sources, one-shots.
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "support/EngineFixture.h"

using namespace eng;

class Audio : public test::EngineTest {
protected:
    Audio() {
        clip.path = "sounds/engine.wav";
        clip.length = 1.0;
    }
    RecordingAudioDevice& rec() { return *world.audio().recording(); }
    AudioClip clip;
};

TEST_F(Audio, OneShotsFollowTheListenerVolume) {
    world.audio().playClipAtPoint(&clip, {1, 2, 3}, 0.5f);
    world.audio().setListenerVolume(0);
    world.audio().playClipAtPoint(&clip, {1, 2, 3});
    world.audio().playClipAtPoint(nullptr, {0, 0, 0});  // no clip: nothing
    std::vector<float> loudness;
    for (auto& e : rec().events)
        if (e.kind == "oneShot") loudness.push_back(e.loudness);
    EXPECT_EQ(loudness, (std::vector<float>{0.5f, 0.0f}));
}

TEST_F(Audio, ASourceStopsAtTheEndOfItsClipUnlessLoopingAndHoldsUnderPause) {
    GameObject& o = world.createObject("engine");
    auto& s = o.addComponent<AudioSource>();
    s.clip = &clip;
    s.Play();
    frames(1);
    frames(30, 1.0 / 60);
    EXPECT_TRUE(s.isPlaying());
    world.audio().setListenerPaused(true);
    frames(60, 1.0 / 60);
    EXPECT_TRUE(s.isPlaying()) << "the listener pause holds playback where it is";
    world.audio().setListenerPaused(false);
    frames(40, 1.0 / 60);
    EXPECT_FALSE(s.isPlaying());
    s.loop = true;
    s.Play();
    frames(120, 1.0 / 60);
    EXPECT_TRUE(s.isPlaying());
    o.setActive(false);
    EXPECT_FALSE(s.isPlaying()) << "a disabled source stops";
}

TEST_F(Audio, PlayOnAwakeStartsWhenTheObjectBecomesLive) {
    GameObject& o = world.createObject("music");
    o.setActive(false);
    auto& s = o.addComponent<AudioSource>();
    s.playOnAwake = true;
    s.clip = &clip;
    EXPECT_FALSE(s.isPlaying());
    o.setActive(true);
    EXPECT_TRUE(s.isPlaying());
}
