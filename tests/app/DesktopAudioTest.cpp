// The desktop game's real mixed output. Each case runs convoy under a virtual display with
// OpenAL Soft writing its mix to a WAV file (the wave-file backend), then reads the file and
// looks at what is in it: loudness (dBFS RMS) in short windows, and zero crossings for pitch.
//
// A run lasts a number of real seconds (--bench), so the game's clock and the recording keep
// roughly in step; still nothing here reads a time off the recording, which a slow machine
// stretches: the parts of a sound are found by their content (the first sound, a burst above
// the engine, a gap of silence), or as fractions of the sounding span.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/DesktopRecording.h"
#include "support/Needs.h"
#include "support/EngineFixture.h"
#include "support/SceneJson.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using test::scene::comp;
using test::scene::obj;
using test::describe;
using test::haveXvfb;
using test::kWindow;
using test::Take;
using test::Window;

// The levels of docs/sound.md, in dBFS RMS over 50 ms windows of the stereo mix.
constexpr double kSilence = -80;       // below this a window holds no sound
constexpr double kSounding = -60;      // above this it does
constexpr double kEngineLow = -28, kEngineHigh = -16;
constexpr double kClickLow = -18, kClickHigh = -8;
constexpr double kExplosionLow = -13, kExplosionHigh = -3;

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The windows from fraction a to fraction b of the span between the first and the last
// sounding window.
std::vector<Window> part(const std::vector<Window>& w, double a, double b) {
    auto first = std::find_if(w.begin(), w.end(), [](const Window& x) { return x.db > kSounding; });
    auto last = std::find_if(w.rbegin(), w.rend(), [](const Window& x) { return x.db > kSounding; }).base();
    if (first >= last) return {};
    auto span = static_cast<double>(last - first);
    return {first + static_cast<std::ptrdiff_t>(a * span), first + static_cast<std::ptrdiff_t>(b * span)};
}

std::vector<double> dbs(const std::vector<Window>& w) {
    std::vector<double> v;
    for (auto& x : w) v.push_back(x.db);
    return v;
}
std::vector<double> zcrs(const std::vector<Window>& w) {
    std::vector<double> v;
    for (auto& x : w) v.push_back(x.zcr);
    return v;
}

// Runs of windows louder than `above`, bridging dips of up to `bridge` windows (a decaying
// blast dips now and then): their start index, length and peak.
struct Burst {
    std::size_t start, length;
    double peak;
};
std::vector<Burst> bursts(const std::vector<Window>& w, double above, std::size_t bridge = 0) {
    std::vector<Burst> out;
    for (std::size_t i = 0; i < w.size(); ++i) {
        if (w[i].db <= above) continue;
        if (out.empty() || out.back().start + out.back().length + bridge < i) out.push_back({i, 0, w[i].db});
        out.back().length = i + 1 - out.back().start;
        out.back().peak = std::max(out.back().peak, w[i].db);
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// The game: the installed assets seen through a folder of links, to which a case adds its
// own builds, scenes and clips.

class AssetOverlay {
public:
    AssetOverlay() {
        fs::path real = CONVOY_DEFAULT_ASSET_DIR;
        for (auto& e : fs::directory_iterator(real)) {
            auto name = e.path().filename();
            if (name == "builds" || name == "scenes" || name == "sounds") {
                fs::create_directories(dir_.path() / name);
                for (auto& f : fs::directory_iterator(e.path())) fs::create_symlink(f.path(), dir_.path() / name / f.path().filename());
            } else {
                fs::create_symlink(e.path(), dir_.path() / name);
            }
        }
    }
    const fs::path& path() const { return dir_.path(); }

    // A build of one scene, `name`.
    void addScene(const std::string& name, const Json& scene) {
        dir_.write("scenes/audio-test/" + name + ".json", scene.dump(1));
        Json build = {{"name", name}, {"scenes", Json::array({{{"index", 0}, {"name", name}, {"file", "scenes/audio-test/" + name + ".json"}}})}};
        dir_.write("builds/" + name + ".json", build.dump(1));
    }

    // The scenes of scenes/DIR without their music (the root object "Music"), for cases that
    // measure other sounds out of silence.
    void withoutMusic(const std::string& dir) {
        editFiles("scenes/" + dir, [](Json& scene) {
            Json kept = Json::array();
            for (auto& o : scene["objects"])
                if (o["name"] != "Music") kept.push_back(o);
            scene["objects"] = kept;
        });
    }
    // The scenes of scenes/DIR, and every template, with each source but the music's muted,
    // so that the music is all that sounds.
    void onlyMusic(const std::string& dir) {
        std::function<void(Json&)> mute = [&](Json& o) {
            if (o.contains("components"))
                for (auto& c : o["components"])
                    if (c["type"] == "AudioSource") c["fields"]["mute"] = true;
            if (o.contains("children"))
                for (auto& k : o["children"]) mute(k);
        };
        editFiles("scenes/" + dir, [&](Json& scene) {
            for (auto& o : scene["objects"])
                if (o["name"] != "Music") mute(o);
        });
        editFiles("templates", mute);
    }

    // Replaces the folder FOLDER of the assets by copies of its JSON files, each edited by `edit`.
    void editFiles(const std::string& folder, const std::function<void(Json&)>& edit) {
        fs::path real = fs::path(CONVOY_DEFAULT_ASSET_DIR) / folder, here = dir_.path() / folder;
        fs::remove(here);
        fs::create_directories(here);
        for (auto& f : fs::directory_iterator(real)) {
            if (f.path().extension() != ".json") {
                fs::create_symlink(f.path(), here / f.path().filename());
                continue;
            }
            std::ifstream in(f.path());
            Json data = Json::parse(in);
            edit(data);
            dir_.write(folder + "/" + f.path().filename().string(), data.dump(1));
        }
    }

    // A 16-bit mono clip at 22050 Hz.
    void addClip(const std::string& relative, const std::vector<float>& samples) {
        std::string data;
        auto put = [&](std::uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) data.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        };
        const std::uint32_t rate = 22050, bytes = static_cast<std::uint32_t>(samples.size() * 2);
        data += "RIFF";
        put(36 + bytes, 4);
        data += "WAVEfmt ";
        put(16, 4), put(1, 2), put(1, 2), put(rate, 4), put(rate * 2, 4), put(2, 2), put(16, 2);
        data += "data";
        put(bytes, 4);
        for (float s : samples) put(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767))), 2);
        dir_.write(relative, data);
    }

private:
    test::TempDir dir_;
};

Json realScene(const std::string& relative) {
    std::ifstream in(fs::path(CONVOY_DEFAULT_ASSET_DIR) / relative);
    return Json::parse(in);
}

// Runs the desktop game for `seconds` with a timeline and more options, recording its mix.
Take record(const fs::path& assets, const std::string& build, const Json& timeline, double seconds,
            const std::vector<std::string>& options = {}) {
    std::vector<std::string> args = {"--build " + build, "--assets " + assets.string(), "--bench " + std::to_string(seconds),
                                     // the sound, not the picture: the lightest drawing leaves the CPU to the game
                                     "--quality low"};
    args.insert(args.end(), options.begin(), options.end());
    return test::recordDesktop(args, timeline);
}

#define RECORDED(take)                                                 \
    do {                                                               \
        ASSERT_EQ((take).code, 0) << (take).err;                       \
        ASSERT_TRUE((take).read) << "no WAV written: " << (take).err;  \
        ASSERT_GT((take).windows.size(), 10u) << (take).err;           \
    } while (0)

Json axis(double at, const std::string& name, double value) { return {{"at", at}, {"do", "axis"}, {"name", name}, {"value", value}}; }
Json call(double at, const std::string& object, const std::string& component, const std::string& op) {
    return {{"at", at}, {"do", "call"}, {"object", object}, {"component", component}, {"op", op}, {"args", Json::array()}};
}
Json press(double at, const std::string& object) { return {{"at", at}, {"do", "press"}, {"object", object}}; }
Json click(double at, int x, int y) { return {{"at", at}, {"do", "click"}, {"x", x}, {"y", y}}; }

// A source that waits for a call, heard where it stands.
Json waitingSource(const std::string& name, Json position, const std::string& clip, double volume, double minDistance = 10) {
    return obj(name, position,
               Json::array({comp("AudioSource", {{"clip", clip}, {"playOnAwake", false}, {"spatial", true}, {"volume", volume},
                                                 {"minDistance", minDistance}})}));
}

class DesktopAudio : public ::testing::Test {
protected:
    void SetUp() override {
        CONVOY_NEEDS_XVFB();
#if defined(__SANITIZE_ADDRESS__)
        // The recording runs in real time while the sanitized game runs several times slower
        // than that (a scene load alone can take seconds on two cores), so where a sound falls
        // in the recording would depend on the machine's load. The release build records.
        GTEST_SKIP() << "recordings run in the release build; the sanitizer build is too slow for real-time sound";
#endif
    }
    AssetOverlay assets;
};

// ---------------------------------------------------------------------------------------

TEST_F(DesktopAudio, TheTruckEngineIsHeardAtItsLevelAndRisesInPitchOnceTheTruckDrives) {
    // The test drive as shipped: a second and a half at idle, then the throttle held.
    Take t = record(assets.path(), "test-drive", Json::array({axis(1.5, "Vertical", 1)}), 5.5, {"--pref SoundOn=True"});
    RECORDED(t);
    auto idle = part(t.windows, 0.08, 0.22), driving = part(t.windows, 0.6, 1.0);
    ASSERT_FALSE(idle.empty()) << describe(t.windows);
    double level = median(dbs(driving));
    EXPECT_GT(level, kEngineLow) << describe(t.windows);
    EXPECT_LT(level, kEngineHigh) << describe(t.windows);
    EXPECT_GT(median(zcrs(driving)), 1.15 * median(zcrs(idle))) << describe(t.windows);
    EXPECT_EQ(bursts(t.windows, kSounding).size(), 1u) << "a loop: no gap while it plays; " << describe(t.windows);
}

struct MenuCase {
    std::string name;
    std::vector<std::string> options;
    bool heard;
};
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class MenuClick : public DesktopAudio, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuClick, PressingPlayInTheMainMenuClicksOutOfSilenceUnlessTheMusicIsSwitchedOff) {
    // Without its music (tested below), the campaign's main menu has no sound of its own;
    // Play (lower right) clicks and opens the level selection, which is silent too.
    assets.withoutMusic("campaign");
    Take t = record(assets.path(), "campaign", Json::array({click(1.0, 1088, 630)}), 2.0, GetParam().options);
    RECORDED(t);
    auto b = bursts(t.windows, kSounding);
    if (!GetParam().heard) {
        EXPECT_TRUE(b.empty()) << describe(t.windows);
        for (auto& w : t.windows) EXPECT_LT(w.db, kSilence) << describe(t.windows);
        return;
    }
    ASSERT_EQ(b.size(), 1u) << describe(t.windows);
    EXPECT_GE(b[0].start, 5u) << "silence before the click; " << describe(t.windows);
    for (std::size_t i = 0; i < b[0].start; ++i) EXPECT_LT(t.windows[i].db, kSilence) << describe(t.windows);
    EXPECT_LE(b[0].length, 4u) << "a click is short; " << describe(t.windows);
    EXPECT_GT(b[0].peak, kClickLow) << describe(t.windows);
    EXPECT_LT(b[0].peak, kClickHigh) << describe(t.windows);
}

INSTANTIATE_TEST_SUITE_P(Switch, MenuClick,
                         ::testing::Values(MenuCase{"MusicOn", {}, true}, MenuCase{"MusicSwitchedOff", {"--pref val=1"}, false}),
                         [](const auto& info) { return info.param.name; });

// The menu's theme throughout the menu; a level's loop quieter than it; nothing with the
// music switched off ("val" = 1), in the menu and in the level; and nothing once Escape opens
// the level's pause window, which turns the listener down.
TEST_F(DesktopAudio, TheMenuPlaysItsThemeALevelAQuieterLoopAndTheSwitchSilencesBoth) {
    struct Case {
        const char* name;
        int scene;
        int val;
        bool paused = false;
    };
    // The level's loop is measured before the pause.
    const Case cases[] = {{"menu", 0, 0}, {"level, then paused", 1, 0, true}, {"level, music off", 1, 1}};
    // The music alone: the level's car and everything else that sounds are muted.
    assets.onlyMusic("rally");
    double menu = 0, level = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json timeline = Json::array();
        if (c.paused)
            timeline = Json::array({{{"at", 1.2}, {"do", "key"}, {"key", "Escape"}, {"held", true}},
                                    {{"at", 1.3}, {"do", "key"}, {"key", "Escape"}, {"held", false}}});
        Take t = record(assets.path(), "rally", timeline, 2.5,
                        {"--scene " + std::to_string(c.scene), "--pref val=" + std::to_string(c.val)});
        RECORDED(t);
        if (c.val == 1) {
            for (auto& w : t.windows) EXPECT_LT(w.db, kSilence) << describe(t.windows);
            continue;
        }
        auto b = bursts(t.windows, kSounding, 2);
        ASSERT_FALSE(b.empty()) << describe(t.windows);
        EXPECT_EQ(b.size(), 1u) << "a loop, without a gap; " << describe(t.windows);
        if (c.paused) {
            std::size_t end = b[0].start + b[0].length;
            EXPECT_GE(t.windows.size() - end, 5u) << "silence under the pause window; " << describe(t.windows);
            // The window the pause falls in may hold the loop's last samples, below the sounding
            // line but not yet silent; from the next one on nothing sounds.
            for (std::size_t i = end + 1; i < t.windows.size(); ++i)
                EXPECT_LT(t.windows[i].db, kSilence) << describe(t.windows);
        }
        double at = median(dbs(part(t.windows, 0.2, 0.9)));
        (c.scene == 0 ? menu : level) = at;
    }
    EXPECT_GT(menu, -38) << "the theme is heard";
    EXPECT_LT(menu, -22) << "under the clicks and the engines";
    EXPECT_LT(level, menu - 4) << "the level's loop is quieter";
    EXPECT_GT(level, -50) << "and still heard";
}

TEST_F(DesktopAudio, TheCampaignClicksIntoLevelOneWhereTheTruckIsHeardDriving) {
    // Play in the main menu, level 1 in the level selection, then the autopilot drives; the
    // menus' music (tested below) is left out, so the first click sounds out of silence.
    assets.withoutMusic("campaign");
    Take t = record(assets.path(), "campaign", Json::array({click(1.0, 1088, 630), press(2.0, "/Canvas/Buttons/Level1")}), 6.0,
                    {"--autopilot", "--pref SoundOn=True"});
    RECORDED(t);
    auto b = bursts(t.windows, kSounding);
    ASSERT_GE(b.size(), 2u) << "the first click alone, then the level; " << describe(t.windows);
    EXPECT_GE(b[0].start, 5u) << describe(t.windows);
    EXPECT_LE(b[0].length, 4u) << describe(t.windows);
    EXPECT_GT(b[0].peak, kClickLow) << describe(t.windows);
    EXPECT_LT(b[0].peak, kClickHigh) << describe(t.windows);
    // The second click opens the level (on a busy machine the level may take a moment to load,
    // so the click can stand apart from the engine), and the engine sounds from then on.
    EXPECT_GT(b[1].peak, kClickLow) << describe(t.windows);
    const Burst& level = b.back();
    EXPECT_EQ(level.start + level.length, t.windows.size()) << describe(t.windows);
    std::vector<Window> engine(t.windows.begin() + static_cast<std::ptrdiff_t>(level.start + level.length / 2), t.windows.end());
    double at = median(dbs(engine));
    EXPECT_GT(at, kEngineLow) << describe(t.windows);
    EXPECT_LT(at, kEngineHigh) << describe(t.windows);
}

TEST_F(DesktopAudio, AnImpactRisesAboveTheIdlingEngineAndAnExplosionAboveEverything) {
    // Both beside the idling truck, where a crash or a mine would sound, set as the impact
    // carriers and the mines' blast are.
    Json scene = realScene("scenes/test-drive/track.json");
    scene["objects"].push_back(waitingSource("Knock", {0, 1, 2}, "sounds/impact.wav", 0.8));
    scene["objects"].push_back(waitingSource("Blast", {2, 0.5, 3}, "sounds/explosion.wav", 1, 30));
    assets.addScene("audio-blast", scene);
    Take t = record(assets.path(), "audio-blast",
                    Json::array({call(0.8, "/Knock", "AudioSource", "Play"), call(1.6, "/Blast", "AudioSource", "Play")}), 3.5,
                    {"--pref SoundOn=True"});
    RECORDED(t);
    double engine = median(dbs(part(t.windows, 0.05, 0.15)));
    EXPECT_GT(engine, kEngineLow - 4) << describe(t.windows);
    auto b = bursts(t.windows, engine + 4, 3);
    ASSERT_EQ(b.size(), 2u) << "the impact, then the explosion; engine " << engine << " dB; " << describe(t.windows);
    EXPECT_GT(b[0].peak, engine + 6) << describe(t.windows);
    EXPECT_GT(b[1].peak, b[0].peak + 3) << describe(t.windows);
    EXPECT_GT(b[1].peak, kExplosionLow) << describe(t.windows);
    EXPECT_LT(b[1].peak, kExplosionHigh) << describe(t.windows);
}

TEST_F(DesktopAudio, SpatialSoundsFallOffWithDistanceFromTheCameraAndFlatOnesDoNot) {
    // The same tone three times, a second apart: close by, 40 m off, and flat at 40 m.
    std::vector<float> tone;
    for (int i = 0; i < 22050 / 2; ++i) tone.push_back(static_cast<float>(0.5 * std::sin(2 * M_PI * 440 * i / 22050.0)));
    assets.addClip("sounds/test_tone.wav", tone);
    Json flat = waitingSource("Flat", {0, 0, 40}, "sounds/test_tone.wav", 1);
    flat["components"][0]["fields"]["spatial"] = false;
    Json scene = {{"name", "Roll-off"},
                  {"objects", Json::array({obj("Camera", {0, 0, 0}, Json::array({comp("Camera")})),
                                           waitingSource("Near", {0, 0, 5}, "sounds/test_tone.wav", 1),
                                           waitingSource("Far", {0, 0, 40}, "sounds/test_tone.wav", 1), flat})}};
    assets.addScene("audio-rolloff", scene);
    Take t = record(assets.path(), "audio-rolloff",
                    Json::array({call(0.5, "/Near", "AudioSource", "Play"), call(1.5, "/Far", "AudioSource", "Play"),
                                 call(2.5, "/Flat", "AudioSource", "Play")}),
                    3.4);
    RECORDED(t);
    auto b = bursts(t.windows, kSounding);
    ASSERT_EQ(b.size(), 3u) << describe(t.windows);
    // Within its minDistance (10 m) a source is at full loudness; at 40 m a quarter of it.
    EXPECT_NEAR(b[1].peak - b[0].peak, 20 * std::log10(10.0 / 40.0), 3) << describe(t.windows);
    EXPECT_NEAR(b[2].peak, b[0].peak, 1.5) << describe(t.windows);
}

TEST_F(DesktopAudio, TheSoundSwitchPausesALoopAndResumesItWhereItWas) {
    // A four-second loop sweeping up from 150 Hz: its pitch tells where in the clip it plays.
    std::vector<float> sweep;
    double phase = 0;
    for (int i = 0; i < 4 * 22050; ++i) {
        double t = i / 22050.0;
        phase += 2 * M_PI * 150 * std::pow(2.0, t / 0.8) / 22050.0;
        sweep.push_back(static_cast<float>(0.5 * std::sin(phase)));
    }
    assets.addClip("sounds/test_sweep.wav", sweep);
    Json level = realScene("scenes/campaign/level_selection.json");
    Json canvas;
    for (auto& o : level["objects"])
        if (o["name"] == "Canvas") canvas = o;
    ASSERT_TRUE(canvas.is_object());
    Json kept = Json::array();
    for (auto& c : canvas["children"])
        if (c["name"] == "SoundButton" || c["name"] == "SoundOff") kept.push_back(c);
    canvas["children"] = kept;
    Json scene = {{"name", "Sound switch"},
                  {"objects", Json::array({canvas, obj("Radio", {0, 0, 0}, Json::array({comp("AudioSource", {{"clip", "sounds/test_sweep.wav"}, {"loop", true}})}))})}};
    assets.addScene("audio-switch", scene);
    // Music on, as after the main menu: with it off the screen would open on the "off" switch.
    Take t = record(assets.path(), "audio-switch", Json::array({press(1.5, "/Canvas/SoundButton"), press(2.3, "/Canvas/SoundOff")}), 3.2,
                    {"--static LiveMenu.musicBool=true"});
    RECORDED(t);
    auto b = bursts(t.windows, kSounding);
    ASSERT_EQ(b.size(), 2u) << "sound, a pause, sound again; " << describe(t.windows);
    for (std::size_t i = b[0].start + b[0].length; i < b[1].start; ++i) EXPECT_LT(t.windows[i].db, kSilence) << describe(t.windows);
    ASSERT_GE(b[0].length, 4u) << describe(t.windows);
    ASSERT_GE(b[1].length, 3u) << describe(t.windows);
    // Whole windows only: the ones at the edges of the gap are partly silent.
    double start = t.windows[b[0].start + 1].zcr, before = t.windows[b[0].start + b[0].length - 2].zcr,
           after = t.windows[b[1].start + 1].zcr;
    EXPECT_GT(before, 1.3 * start) << describe(t.windows);
    EXPECT_NEAR(after / before, 1.0, 0.25) << "resumed where it was, not from the start; " << describe(t.windows);
}

TEST_F(DesktopAudio, PausingInAWindowTurnsTheListenerDownToSilence) {
    // The window handler's pause sets the listener volume to 0; the engine goes on underneath.
    Json scene = realScene("scenes/test-drive/track.json");
    scene["objects"].push_back(obj("PausePanel", {0, 0, 0}, Json::array()));
    scene["objects"].back()["active"] = false;
    scene["objects"].push_back(obj("Windows", {0, 0, 0}, Json::array({comp("compl_fail", {{"pause_panal", "/PausePanel"}})})));
    assets.addScene("audio-window", scene);
    Take t = record(assets.path(), "audio-window", Json::array({call(1.0, "/Windows", "compl_fail", "pause")}), 2.0, {"--pref SoundOn=True"});
    RECORDED(t);
    auto b = bursts(t.windows, kSounding);
    ASSERT_EQ(b.size(), 1u) << describe(t.windows);
    std::size_t end = b[0].start + b[0].length;
    ASSERT_GE(t.windows.size() - end, 5u) << "silence after the pause; " << describe(t.windows);
    for (std::size_t i = end; i < t.windows.size(); ++i) EXPECT_LT(t.windows[i].db, kSilence) << describe(t.windows);
}

}  // namespace
