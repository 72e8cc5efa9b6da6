// The desktop game across scene changes with its real devices: the window under a virtual
// display, the timeline's presses and clicks as SDL events, and OpenAL Soft's wave-file
// backend as the sound device. Each case goes from a game's menu into a level and out again
// (and in once more) as a player would, and checks that the run ends as asked, that the trace
// shows every scene change, and that the game still sounds after the last one.
//
// The trace's times are the game's unscaled clock, which leaves out the time scenes take to
// load and falls behind on a loaded machine; the recording runs on real time from the moment
// the device opens, and so does each desktop trace line's "wall", by which a moment of the
// trace is found in the recording. Checks after a moment start a margin after it, checks
// before it end a margin before.
#include <cstdio>
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/Needs.h"
#include "support/DesktopRecording.h"

namespace {

using Json = nlohmann::json;
using test::kWindow;
using test::Take;

constexpr double kSilence = -80;   // below this a window holds no sound
constexpr double kSounding = -60;  // above this it does
// Seconds kept clear of a moment's place in the recording: a sound fading out, and the
// mixer's own unevenness on a loaded machine.
constexpr double kMargin = 0.4;

Json press(double at, const std::string& object) { return {{"at", at}, {"do", "press"}, {"object", object}}; }
Json click(double at, int x, int y) { return {{"at", at}, {"do", "click"}, {"x", x}, {"y", y}}; }

// The campaign's main menu draws Play itself (lower right of 1280 x 720); its level selection
// and the level's windows are widgets.
Json campaignIntoLevelOne(double at) {
    return Json::array({click(at, 1088, 630), press(at + 0.7, "/Canvas/Buttons/Level1")});
}
Json campaignPauseToMenu(double at) {
    return Json::array({press(at, "/Canvas/HUD/PauseButton"), press(at + 0.5, "/Canvas/pauseWindow/Box/Menu")});
}
// The race's and cargo's menus show a loading screen for 5 s, then the main panel, whose Play
// opens the level panel.
Json panelMenuIntoLevel(double at, const std::string& level) {
    return Json::array({press(at, "/Canvas/MainPanel/Play"), press(at + 0.5, "/Canvas/LevelPanel/" + level)});
}
Json panelPauseToMenu(double at) {
    return Json::array({press(at, "/Canvas/HUD/PauseButton"), press(at + 0.5, "/Canvas/PauseWindow/Box/Menu")});
}

Json joined(std::initializer_list<Json> parts) {
    Json all = Json::array();
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

struct LevelsCase {
    const char* name;
    std::string build;
    std::vector<std::string> options;
    Json timeline;
    double seconds;                   // --seconds: the run's length on the game's clock
    std::vector<std::string> scenes;  // the scenes loaded, in order, the first included
    // A window whose opening turns the listener down, shown before the last scene change
    // (the complete window): the recording is silent from its opening to that change.
    std::string silencedBy;
};
void PrintTo(const LevelsCase& c, std::ostream* os) { *os << c.name; }

class DesktopLevels : public ::testing::TestWithParam<LevelsCase> {
protected:
    void SetUp() override {
        CONVOY_NEEDS_XVFB();
#if defined(__SANITIZE_ADDRESS__)
        // The sanitized game runs several times slower than real time: its scene loads take
        // seconds and the mixer falls behind, so the recording no longer keeps step with the
        // game's clock, and a run would cost minutes of the two cores. The release build plays
        // these runs.
        GTEST_SKIP() << "played in the release build; in the sanitizer build the recording falls out of step with the game";
#endif
    }
};

TEST_P(DesktopLevels, TheRunEndsWellTracesEverySceneAndStillSoundsAfterTheLast) {
    const LevelsCase& c = GetParam();
    std::vector<std::string> args = {"--build " + c.build, "--seconds " + std::to_string(c.seconds), "--quality low",
                                     "--pref SoundOn=True"};
    if (!c.silencedBy.empty()) args.push_back("--watch " + c.silencedBy);
    args.insert(args.end(), c.options.begin(), c.options.end());
    Take t = test::recordDesktop(args, c.timeline, true);

    ASSERT_EQ(t.code, 0) << t.err;
    ASSERT_TRUE(t.read) << "no WAV written: " << t.err;
    auto ends = t.ofKind("end");
    ASSERT_EQ(ends.size(), 1u) << "the trace ends with its end line";
    EXPECT_NEAR(ends[0]["t"].get<double>(), c.seconds, 0.4) << "--seconds ends the run";
    EXPECT_EQ(t.trace.back()["kind"], "end");

    std::vector<std::string> scenes;
    for (auto& s : t.ofKind("scene")) scenes.push_back(s["name"].get<std::string>());
    ASSERT_EQ(scenes, c.scenes) << t.err;

    // The recording runs on real time, from the moment the sound device opened; the trace's
    // "wall" counts from there too, so a moment of the trace is found in the recording even
    // where a loaded machine made the game's own clock fall behind.
    const double length = static_cast<double>(t.windows.size()) * kWindow;
    ASSERT_TRUE(ends[0].contains("wall")) << "the desktop's trace lines carry their real time";
    EXPECT_NEAR(length, ends[0]["wall"].get<double>(), 1.5) << "the recording and the real time keep in step";
    auto index = [&](double seconds) {
        return std::min(t.windows.size(), static_cast<std::size_t>(std::max(0.0, seconds) / kWindow));
    };
    const double last = t.ofKind("scene").back()["wall"].get<double>();
    std::size_t sounding = 0;
    for (std::size_t i = index(last + kMargin); i < t.windows.size(); ++i) sounding += t.windows[i].db > kSounding;
    // The figures, for whoever reads the test's output.
    std::vector<double> after;
    for (std::size_t i = index(last + kMargin); i < t.windows.size(); ++i) after.push_back(t.windows[i].db);
    std::sort(after.begin(), after.end());
    const double end = ends[0]["t"].get<double>();
    std::printf("recording: %.1f s for %.1f s of game time; after the last scene change (%.1f s): %zu of %zu windows "
                "sounding, median %.1f dBFS, loudest %.1f dBFS\n",
                length, end, last, sounding, after.size(), after.empty() ? -120.0 : after[after.size() / 2],
                after.empty() ? -120.0 : after.back());
    // More than the click that starts a level: the level's own sound.
    EXPECT_GE(sounding, 10u) << "half a second of sound after the last scene change, at " << last << " s; " << test::describe(t.windows);

    if (!c.silencedBy.empty()) {
        double opened = -1;
        for (auto& w : t.ofKind("watch"))
            if (w["target"] == c.silencedBy && w["active"] == true) opened = w["wall"].get<double>();
        ASSERT_GT(opened, 0) << c.silencedBy << " never opened";
        ASSERT_LT(opened + 1.5, last) << "the window stays open a while before the last scene change";
        for (std::size_t i = index(opened + kMargin); i < index(last - kMargin); ++i)
            EXPECT_LT(t.windows[i].db, kSilence) << "window " << i << "; " << test::describe(t.windows);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Games, DesktopLevels,
    ::testing::Values(
        // Into level 1 and out through the pause window's Menu, twice; then level 1 driven to
        // its end by the autopilot (complete at about 37 s after it opens) and on through the
        // complete window's Next to level 2, where the truck's engine sounds again.
        LevelsCase{"CampaignLevelOneTwiceThenCompleteAndNext",
                   "campaign",
                   {"--autopilot"},
                   joined({campaignIntoLevelOne(0.5), campaignPauseToMenu(3.0), campaignIntoLevelOne(4.5),
                           campaignPauseToMenu(7.0), campaignIntoLevelOne(8.5),
                           Json::array({press(50.0, "/Canvas/Level_Complete_Window/Box/Next")})}),
                   53.0,
                   {"MainMenu", "LevelSelection", "Campaign", "MainMenu", "LevelSelection", "Campaign", "MainMenu",
                    "LevelSelection", "Campaign", "Campaign"},
                   "/Canvas/Level_Complete_Window"},
        // The first track, out to the menu, and in again: the countdown's beeps and the cars.
        LevelsCase{"RaceTrackInOutAndInAgain",
                   "race",
                   {},
                   joined({panelMenuIntoLevel(5.5, "Level_1"), panelPauseToMenu(8.5), panelMenuIntoLevel(15.0, "Level_1")}),
                   18.0,
                   {"MainMenu", "Track1", "MainMenu", "Track1"},
                   ""},
        // The first delivery, out to the menu, and in again: the truck's engine.
        LevelsCase{"CargoLevelInOutAndInAgain",
                   "cargo",
                   {},
                   joined({panelMenuIntoLevel(5.5, "Level1"), panelPauseToMenu(8.5), panelMenuIntoLevel(15.0, "Level1")}),
                   18.0,
                   {"MainMenu", "Deliveries", "MainMenu", "Deliveries"},
                   ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
