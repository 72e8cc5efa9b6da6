// Audio: listener volume and pause, sources, one-shots.
#include <memory>
#include <ostream>
#include <set>

#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "support/EngineFixture.h"

using namespace eng;

// Plays clips both straight through the world's audio and through AudioSource components, then
// checks the source's own state against the events a recording device has logged. Tests move time
// on by running frames, so a playback position follows from the number of frames times their step.
// One group loads its sources from scene JSON to check what starts by itself. The last group puts
// in a device that holds raw source pointers, which shows whether a source leaves the device when
// it is destroyed or its scene is unloaded.
class Audio : public test::EngineTest {
protected:
    Audio() {
        clip.path = "sounds/engine.wav";
        // The frame counts in the tests are chosen against this length: 30 steps of 1/60 s reach
        // the middle of the clip, 60 its end.
        clip.length = 1.0;
    }
    // Usable only while the world still has its recording device; SourceGone, which installs
    // another one, must not call it.
    RecordingAudioDevice& rec() { return *world.audio().recording(); }
    AudioClip clip;
};

TEST_F(Audio, OneShotsFollowTheListenerVolume) {
    world.audio().playClipAtPoint(&clip, {1, 2, 3}, 0.5f);
    world.audio().setListenerVolume(0);
    world.audio().playClipAtPoint(&clip, {1, 2, 3});
    world.audio().playClipAtPoint(nullptr, {0, 0, 0});  // no clip: nothing
    std::vector<float> loudness;
    for (auto& e : rec().events())
        if (e.kind == "oneShot") loudness.push_back(e.loudness);
    // Two entries for three calls: the silenced shot is still recorded, with loudness 0, while the
    // null clip leaves no event.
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
    // A full second on top of the half already played would pass the end of the clip if the pause
    // did not hold it.
    frames(60, 1.0 / 60);
    EXPECT_TRUE(s.isPlaying()) << "the listener pause holds playback where it is";
    world.audio().setListenerPaused(false);
    // About 0.67 s more, added to the 0.5 s from before the pause, passes the one-second end.
    frames(40, 1.0 / 60);
    EXPECT_FALSE(s.isPlaying());
    s.loop = true;
    s.Play();
    // Two seconds are twice the clip's length, so only looping can keep the source playing.
    frames(120, 1.0 / 60);
    EXPECT_TRUE(s.isPlaying());
    o.setActive(false);
    EXPECT_FALSE(s.isPlaying()) << "a disabled source stops";
}

TEST_F(Audio, PlayOnAwakeStartsWhenTheObjectBecomesLive) {
    GameObject& o = world.createObject("music");
    // Inactive before the source is added, so the flag and the clip are both set by the time the
    // object goes live.
    o.setActive(false);
    auto& s = o.addComponent<AudioSource>();
    s.playOnAwake = true;
    s.clip = &clip;
    EXPECT_FALSE(s.isPlaying());
    o.setActive(true);
    EXPECT_TRUE(s.isPlaying());
}

// Sources as a scene writes them: what starts by itself when its object goes live.
struct AwakeCase {
    const char* name;
    const char* fields;  // the AudioSource's fields in the scene
    bool activeAtLoad;
    // Expected after one frame; it also decides whether one "play" event or none must be recorded.
    bool playing;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const AwakeCase& c, std::ostream* os) { *os << c.name; }

class PlayOnAwake : public test::EngineTest, public ::testing::WithParamInterface<AwakeCase> {};

TEST_P(PlayOnAwake, ASourceWithAClipStartsWhenItsObjectGoesLiveUnlessTheSceneSaysWait) {
    // The scenes name their clip as sounds/loop.wav, so a real sound file is put under that path
    // in the test's own asset folder.
    std::filesystem::create_directories(assets.path() / "sounds");
    std::filesystem::copy_file(std::filesystem::path(CONVOY_DEFAULT_ASSET_DIR) / "sounds/engine_loop.wav", assets.path() / "sounds/loop.wav");
    const AwakeCase& c = GetParam();
    // The fields text is pasted in unchanged, so each case must supply a complete JSON object.
    auto objects = loadText(std::string(R"({"objects": [{"name": "S", "active": )") + (c.activeAtLoad ? "true" : "false") +
                            R"(, "components": [{"type": "AudioSource", "fields": )" + c.fields + "}]}]}");
    ASSERT_EQ(objects.size(), 1u);
    auto* s = objects[0]->getComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    if (!c.activeAtLoad) {
        EXPECT_FALSE(s->isPlaying()) << "an inactive object is silent";
        objects[0]->setActive(true);
    }
    frames(1);
    EXPECT_EQ(s->isPlaying(), c.playing);
    // Counting the events catches a source that was started twice, which isPlaying cannot show.
    int plays = 0;
    for (auto& e : world.audio().recording()->events()) plays += e.kind == "play";
    EXPECT_EQ(plays, c.playing ? 1 : 0);
}

// The first two cases leave playOnAwake out and so rest on its default; the third shows that
// looping alone starts nothing.
INSTANTIATE_TEST_SUITE_P(
    Scenes, PlayOnAwake,
    ::testing::Values(AwakeCase{"ALoopByDefault", R"({"clip": "sounds/loop.wav", "loop": true})", true, true},
                      AwakeCase{"WhenActivatedLater", R"({"clip": "sounds/loop.wav", "loop": true})", false, true},
                      AwakeCase{"NotWithoutAClip", R"({"loop": true})", true, false},
                      AwakeCase{"NotWhenTheSceneSaysWait", R"({"clip": "sounds/loop.wav", "playOnAwake": false})", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Audio, PauseKeepsThePlacePlayAndStopRewindAndMuteGoesOnPlaying) {
    GameObject& o = world.createObject("radio");
    auto& s = o.addComponent<AudioSource>();
    s.clip = &clip;
    s.loop = true;
    s.Play();
    frames(1);
    frames(30, 1.0 / 60);
    double at = s.playbackTime();
    // A place well past 0 is needed here, or the checks below could not tell resuming from
    // starting over.
    ASSERT_GT(at, 0.4);
    s.Pause();
    frames(20, 1.0 / 60);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_DOUBLE_EQ(s.playbackTime(), at) << "paused where it was";
    s.UnPause();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_DOUBLE_EQ(s.playbackTime(), at) << "resumed where it was";
    s.setMute(true);
    // Only 0.1 s, so the looping clip does not wrap round and its place can be compared with the
    // earlier one.
    frames(6, 1.0 / 60);
    EXPECT_TRUE(s.isPlaying()) << "muted, not stopped";
    EXPECT_GT(s.playbackTime(), at);
    s.Pause();
    s.Play();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_DOUBLE_EQ(s.playbackTime(), 0) << "Play starts over, even from a pause";
    // Moves the place off 0 again, so that the rewind by Stop can be seen.
    frames(10, 1.0 / 60);
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_DOUBLE_EQ(s.playbackTime(), 0);
    std::vector<std::string> kinds;
    for (auto& e : rec().events())
        if (e.kind != "listener") kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<std::string>{"play", "pause", "unpause", "pause", "play", "stop"}))
        << "the device hears a resume as such, so that it does not start the clip over";
}

TEST_F(Audio, ASourceStartedUnderTheListenerPauseWaitsForIt) {
    world.audio().setListenerPaused(true);
    GameObject& o = world.createObject("engine");
    auto& s = o.addComponent<AudioSource>();
    s.clip = &clip;
    s.loop = true;
    s.Play();
    frames(1);
    frames(30, 1.0 / 60);
    // Half a second of frames has gone by, yet none of it counts towards the clip.
    EXPECT_DOUBLE_EQ(s.playbackTime(), 0);
    world.audio().setListenerPaused(false);
    frames(30, 1.0 / 60);
    EXPECT_GT(s.playbackTime(), 0.4);
}

TEST_F(Audio, TheRecordingKeepsTheLatestEventsInOrderInTheMemoryOfItsFirstSound) {
    // A long headless run (a soak reloading a scene thousands of times): the list must not
    // grow with it, nor the paths it keeps.
    AudioClip other;
    other.path = "sounds/click.wav";
    // The odd 7 keeps the run from ending on an exact multiple of kKept.
    const std::size_t total = 10 * RecordingAudioDevice::kKept + 7;
    world.audio().playClipAtPoint(&clip, {0, 0, 0});
    const std::size_t capacity = rec().events().capacity();
    // The address of the stored characters, not their text, is kept to compare with the events
    // left at the end.
    const void* path = rec().events().front().clip.data();
    // Starts at 1 because event 0 was played above. Each event carries its index in x, and odd
    // indices use the other clip, so a kept event can be matched to its call.
    for (std::size_t i = 1; i < total; ++i)
        world.audio().playClipAtPoint(i % 2 ? &other : &clip, {static_cast<float>(i), 0, 0});
    const auto& events = rec().events();
    EXPECT_EQ(events.capacity(), capacity) << "the list is sized at the first event and never again";
    EXPECT_GE(events.size(), RecordingAudioDevice::kKept);
    EXPECT_LE(events.size(), 2 * RecordingAudioDevice::kKept);
    EXPECT_EQ(rec().recorded(), total);
    EXPECT_EQ(rec().dropped() + events.size(), total);
    for (std::size_t k = 0; k < events.size(); ++k) {
        // Dropped events are the oldest, so with 100 dropped, events[0] must be the call with
        // index 100.
        const std::size_t i = rec().dropped() + k;
        ASSERT_EQ(events[k].position.x, static_cast<float>(i)) << "kept event " << k;
        ASSERT_EQ(events[k].clip, i % 2 ? other.path : clip.path);
    }
    EXPECT_EQ(events.back().position.x, static_cast<float>(total - 1)) << "the latest event is kept";
    for (auto& e : events) {
        if (e.clip == clip.path) {
            ASSERT_EQ(e.clip.data(), path) << "each clip's path is kept once";
        }
    }
}

// A device that, like the desktop's, keeps every source it was handed until it is stopped or
// forgotten, and reads each one it keeps (its transform) whenever asked.
class KeepingDevice : public AudioDevice {
public:
    // The set belongs to the test, which can therefore look at it after the device has been handed
    // to the world.
    explicit KeepingDevice(std::set<const AudioSource*>& kept) : kept_(kept) {}
    void play(const AudioSource& s) override { kept_.insert(&s); }
    void unpause(const AudioSource& s) override { kept_.insert(&s); }
    // Only stop and forget take a source out; a pause or a clip running out leaves it in the set.
    void stop(const AudioSource& s) override { kept_.erase(&s); }
    void forget(const AudioSource& s) override { kept_.erase(&s); }
    // What the desktop does each frame; a source gone from the world would be read here.
    float follow() const {
        float sum = 0;
        for (const AudioSource* s : kept_) sum += s->transform().position().x;
        return sum;
    }

private:
    std::set<const AudioSource*>& kept_;
};

struct GoneCase {
    const char* name;
    // A plain function pointer, so the lambdas in the case list must not capture anything.
    void (*before)(AudioSource&);  // what the source did before it went away
    bool sceneReplaced;            // gone with its scene, else destroyed on its own
};
void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.name; }

class SourceGone : public Audio, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(SourceGone, ASourceThatGoesAwayLeavesTheDeviceWhateverItWasDoing) {
    std::set<const AudioSource*> kept;
    auto device = std::make_unique<KeepingDevice>(kept);
    // Taken before the move, since the world owns the device afterwards and follow() is still
    // called at the end.
    KeepingDevice* dev = device.get();
    world.audio().setDevice(std::move(device));
    GameObject& o = world.createObject("radio");
    // With x at 2, a source left in the set makes follow() return 2 instead of 0.
    o.transform().setPosition({2, 0, 0});
    auto& s = o.addComponent<AudioSource>();
    s.clip = &clip;
    s.Play();
    frames(1);
    GetParam().before(s);
    frames(1);
    if (GetParam().sceneReplaced) world.unloadSceneNow();
    else world.destroy(o);
    frames(2);
    EXPECT_TRUE(kept.empty()) << "the device still holds a source that is gone";
    EXPECT_EQ(dev->follow(), 0.0f);
}

// The source does not loop and the clip lasts one second, so advance(2.0) carries it past its end.
INSTANTIATE_TEST_SUITE_P(
    Cases, SourceGone,
    ::testing::Values(GoneCase{"Playing", [](AudioSource&) {}, false},
                      GoneCase{"PlayingWithItsScene", [](AudioSource&) {}, true},
                      // A clip that ran to its end: the source no longer plays, the device
                      // still has it (as OpenAL keeps a stopped source until deleted).
                      GoneCase{"EndedByItself", [](AudioSource& s) { s.advance(2.0); }, false},
                      GoneCase{"EndedByItselfWithItsScene", [](AudioSource& s) { s.advance(2.0); }, true},
                      GoneCase{"Paused", [](AudioSource& s) { s.Pause(); }, true}),
    [](const auto& info) { return std::string(info.param.name); });
