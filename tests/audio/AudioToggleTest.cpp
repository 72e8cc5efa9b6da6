// The sound manager's clip cycle and the sound switches that share the listener pause.
#include "platform/audio/AudioSource.h"
#include "support/EngineFixture.h"

namespace {

// Checks when the sound manager plays which clip, and when the sound switches pause and unpause
// the listener. The cycle tests call start() to load a scene with the wanted number of clips, then
// run(), which steps the world in frames of 0.02 s and collects the plays from the audio
// recording. The switch tests load their objects from text, turn them on and off and read the
// pause straight from the world's audio.
constexpr double kDt = 0.02;

class SoundCycle : public test::EngineTest {
protected:
    // Copies one shipped sound to c0.wav, c1.wav and so on: the content doesn't matter, but the
    // names tell the plays apart. Call it once per test, since copy_file throws when the target
    // already exists.
    void start(int clipCount) {
        std::string clips;
        for (int i = 0; i < clipCount; ++i) {
            std::string name = "sounds/c" + std::to_string(i) + ".wav";
            std::filesystem::create_directories(assets.path() / "sounds");
            std::filesystem::copy_file(std::filesystem::path(CONVOY_DEFAULT_ASSET_DIR) / "sounds/click.wav", assets.path() / name);
            clips += (i ? ", \"" : "\"") + name + "\"";
        }
        loadText(R"({"objects": [{"name": "Music", "components": [{"type": "AudioSource"},
            {"type": "SoundManager", "fields": {"clips": [)" + clips + R"(]}}]}]})");
    }
    // (scaled seconds since the first frame, clip) of every play of the source.
    std::vector<std::pair<double, std::string>> run(double seconds, double pauseFrom = -1, double pauseFor = 0) {
        std::vector<std::pair<double, std::string>> plays;
        std::size_t seen = 0;
        double real = 0;
        // The small tolerance absorbs the rounding error of adding 0.02 again and again. The last
        // frame may pass the limit: run(14.01) ends at 14.02, which takes in the play due there.
        while (real < seconds - 1e-9) {
            // The scale is set before each frame. With a pause from 3 for 10 s, frames that start
            // at 3.00 up to 12.98 stand still and the one at 13.00 runs. The loop's own clock goes
            // on during the pause.
            if (pauseFrom >= 0 && real >= pauseFrom - 1e-9 && real < pauseFrom + pauseFor - 1e-9) world.setTimeScale(0);
            else world.setTimeScale(1);
            frames(1, kDt);
            real += kDt;
            const auto& rec = *world.audio().recording();
            for (; seen < rec.recorded(); ++seen) {
                // seen counts every event ever recorded, while the list holds only those not
                // dropped: with 10 dropped, event 12 is at index 2.
                const auto& e = rec.events()[seen - rec.dropped()];
                if (e.kind == "play") plays.push_back({real, std::string(e.clip)});
            }
        }
        return plays;
    }
};

TEST_F(SoundCycle, OneClipEveryTwoSecondsInAnEndlessCycle) {
    start(3);
    auto plays = run(14.01);
    const std::vector<std::pair<double, std::string>> expected{
        {2.02, "sounds/c0.wav"}, {4.02, "sounds/c1.wav"}, {6.02, "sounds/c2.wav"},
        {8.02, "sounds/c0.wav"}, {10.02, "sounds/c1.wav"}, {12.02, "sounds/c2.wav"}, {14.02, "sounds/c0.wav"}};
    ASSERT_EQ(plays.size(), expected.size());
    for (std::size_t i = 0; i < plays.size(); ++i) {
        EXPECT_NEAR(plays[i].first, expected[i].first, 1e-6) << i;
        EXPECT_EQ(plays[i].second, expected[i].second) << i;
    }
}

TEST_F(SoundCycle, TimeScaleZeroStandsTheCycleStill) {
    start(3);
    // The first wait ends at 2.02, so 1 s of the second has passed when the pause begins; the rest
    // follows it and the play comes at 14.02 instead of 4.02.
    auto plays = run(16.05, 3.0, 10.0);  // paused from 3 s to 13 s
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_NEAR(plays[0].first, 2.02, 1e-6);
    EXPECT_NEAR(plays[1].first, 14.02, 1e-6) << "10 s later than without the pause";
    EXPECT_NEAR(plays[2].first, 16.02, 1e-6);
}

TEST_F(SoundCycle, WithTwoClipsTheCycleEndsAtTheThirdStep) {
    start(2);
    // At one play every 2 s there would be time for nine, so two show that the cycle has stopped.
    auto plays = run(20);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].second, "sounds/c0.wav");
    EXPECT_EQ(plays[1].second, "sounds/c1.wav");
}

class SoundSwitches : public test::EngineTest {};

// Picks which of the two switches is turned off while the other stays on.
struct SwitchCase {
    const char* what;
    bool offFirst;  // deactivate the first switch (else the second)
};

class SharedPause : public SoundSwitches, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SharedPause, DeactivatingEitherSwitchUnpausesAllAudio) {
    loadText(R"({"objects": [{"name": "A", "active": false, "components": [{"type": "music_controler"}]},
                             {"name": "B", "active": false, "components": [{"type": "audio_on_off"}]},
                             {"name": "Ads", "components": [{"type": "levelselection_adds"}]}]})");
    frames(1);
    EXPECT_FALSE(world.audio().listenerPaused());
    world.findPath("/A")->setActive(true);
    EXPECT_TRUE(world.audio().listenerPaused());
    world.findPath("/B")->setActive(true);
    // Set to 0 so that an unpause which also restored the volume would be noticed.
    world.audio().setListenerVolume(0);
    world.findPath(GetParam().offFirst ? "/A" : "/B")->setActive(false);
    EXPECT_FALSE(world.audio().listenerPaused()) << GetParam().what;
    EXPECT_EQ(world.audio().listenerVolume(), 0) << "unpausing leaves the volume alone";
}

INSTANTIATE_TEST_SUITE_P(Table, SharedPause,
                         ::testing::Values(SwitchCase{"music_controler off", true}, SwitchCase{"audio_on_off off", false}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(SoundSwitches, DestroyingAnActiveSwitchUnpauses) {
    loadText(R"({"objects": [{"name": "A", "components": [{"type": "audio_on_off"}]}]})");
    EXPECT_TRUE(world.audio().listenerPaused());
    world.destroy(*world.findPath("/A"));
    // The pause is read only after a full frame has run following destroy().
    frames(1);
    EXPECT_FALSE(world.audio().listenerPaused());
}

}  // namespace
