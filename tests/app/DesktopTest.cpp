// The desktop game end to end: screenshots under a virtual display (the render test, the ad
// overlay, window sizes, full screen and the render scale), the trace of a run in the window
// beside convoy-sim's, and the refusals: without a display, and of bad command lines.
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <nlohmann/json.hpp>

#include "platform/core/PrefStore.h"
#include "support/DesktopRun.h"
#include "support/Needs.h"
#include "support/EngineFixture.h"
#include "support/SimProcess.h"

namespace {

using test::convoyPath;
using test::DesktopRun;
using test::shell;


struct Pixel {
    int r, g, b;
};

TEST(Desktop, RenderTestScreenshotShowsTheRedBoxAgainstTheSky) {
    CONVOY_NEEDS_XVFB();
    test::TempDir dir;
    auto png = dir.path() / "shot.png";
    // Under the sanitizer build, the X, D-Bus and GL driver libraries leak a few bytes at exit
    // (drivers are loaded and unloaded at run time, so their frames cannot be suppressed by
    // name): leak checks are off for this one process; address and UB checks stay on.
    DesktopRun r = shell("xvfb-run -a -s '-screen 0 1280x720x24' env -u WAYLAND_DISPLAY "
                         "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 " + convoyPath() +
                      " --build render-test --prefs " + (dir.path() / "prefs.sqlite3").string() + " --screenshot " +
                      png.string() + " --frames 10",
                  dir.path() / "err.txt");
    ASSERT_EQ(r.code, 0) << r.err;
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << "no PNG written";
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    auto at = [&](int x, int y) {
        const unsigned char* p = px + (static_cast<std::size_t>(y) * w + x) * 3;
        return Pixel{p[0], p[1], p[2]};
    };
    // The box sits straight ahead of the camera: its centre projects to the screen's centre.
    Pixel centre = at(w / 2, h / 2);
    EXPECT_GT(centre.r, 150);
    EXPECT_LT(centre.g, 60);
    EXPECT_LT(centre.b, 60);
    // The camera's sky colour, (0.45, 0.65, 0.9), fills the top-left corner.
    Pixel corner = at(2, 2);
    EXPECT_NEAR(corner.r, 115, 3);
    EXPECT_NEAR(corner.g, 166, 3);
    EXPECT_NEAR(corner.b, 230, 3);
    stbi_image_free(px);
}

// A screenshot of the ad test scene with the ad runtime's settings and show times given.
struct AdShotCase {
    const char* name;
    std::string args;
    long long frames;
    int x, y;       // the pixel looked at
    Pixel colour;
    bool shows;     // the pixel is that colour (else clearly another)
};

void PrintTo(const AdShotCase& c, std::ostream* os) { *os << c.name; }

class DesktopAds : public ::testing::TestWithParam<AdShotCase> {};

TEST_P(DesktopAds, TheOverlayShowsTheTestAdAndTheBanner) {
    const AdShotCase& c = GetParam();
    CONVOY_NEEDS_XVFB();
    test::TempDir dir;
    auto png = dir.path() / "shot.png";
    DesktopRun r = shell("xvfb-run -a -s '-screen 0 1280x720x24' env -u WAYLAND_DISPLAY "
                         "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 " + convoyPath() +
                             " --build ads-test --prefs " + (dir.path() / "prefs.sqlite3").string() + " " + c.args +
                             " --screenshot " + png.string() + " --frames " + std::to_string(c.frames),
                         dir.path() / "err.txt");
    ASSERT_EQ(r.code, 0) << r.err;
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << "no PNG written";
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    const unsigned char* p = px + (static_cast<std::size_t>(c.y) * w + c.x) * 3;
    int off = std::max({std::abs(p[0] - c.colour.r), std::abs(p[1] - c.colour.g), std::abs(p[2] - c.colour.b)});
    if (c.shows) {
        EXPECT_LE(off, 3) << "pixel " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]) << "\n" << r.err;
    }
    else EXPECT_GT(off, 40) << "pixel " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]) << "\n" << r.err;
    stbi_image_free(px);
}

// The overlay's colours (src/app/desktop/AdOverlay.h).
const Pixel kAd{24, 120, 104}, kBanner{250, 204, 48};
// The Facebook interstitial loads 2.1 s after start (its load is asked for at 2 s); the
// banner (320 x 50 at the top centre) at 1 s.
const std::string kQuickFacebook = "--ads '{\"facebook\": {\"latency\": 0.1}, \"displayTime\": 1}'";

INSTANTIATE_TEST_SUITE_P(
    Overlay, DesktopAds,
    ::testing::Values(
        AdShotCase{"AdShowingCoversTheCentre", kQuickFacebook + " --ads-show-at 3", 200, 640, 360, kAd, true},
        AdShotCase{"AdCoversTheBannerToo", kQuickFacebook + " --ads-show-at 3", 200, 500, 10, kAd, true},
        // The runtime's clock runs on while the world is suspended, so the ad closes by itself.
        AdShotCase{"AdClosesAfterItsDisplayTime", kQuickFacebook + " --ads-show-at 3", 280, 640, 360, kAd, false},
        AdShotCase{"AdAskedBeforeAnythingLoadedShowsNothing", kQuickFacebook + " --ads-show-at 0.5", 200, 640, 360, kAd, false},
        AdShotCase{"NoShowNoAd", kQuickFacebook, 200, 640, 360, kAd, false},
        AdShotCase{"BannerStripAtTheTopCentre", kQuickFacebook, 120, 500, 10, kBanner, true},
        AdShotCase{"BannerIsItsOwnWidthOnly", kQuickFacebook, 120, 470, 10, kBanner, false},
        AdShotCase{"BannerNotLoadedYet", kQuickFacebook, 30, 500, 10, kBanner, false}),
    [](const auto& info) { return std::string(info.param.name); });

// [SECTION] Window sizes and full screen

// A PNG's pixels, RGB.
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    Pixel at(int x, int y) const {
        const unsigned char* p = rgb.data() + (static_cast<std::size_t>(y) * w + x) * 3;
        return Pixel{p[0], p[1], p[2]};
    }
    static Picture load(const std::filesystem::path& png) {
        Picture pic;
        int n = 0;
        if (unsigned char* px = stbi_load(png.string().c_str(), &pic.w, &pic.h, &n, 3)) {
            pic.rgb.assign(px, px + static_cast<std::size_t>(pic.w) * pic.h * 3);
            stbi_image_free(px);
        }
        return pic;
    }
};

// The campaign's sky (the camera's colour paling towards the horizon) and the pause button's
// dark face.
bool isSky(Pixel p) { return p.b > 200 && p.b > p.r + 50 && p.g > p.r; }
bool isPauseButton(Pixel p) { return p.r < 60 && p.g < 60 && p.b < 60; }
std::string shown(Pixel p) { return std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b); }

// The interface's scale at a drawable size (World::uiScaleFor): min(w / 1280, h / 720), never
// under 0.6.
double guiScale(int w, int h) { return std::max(0.6, std::min(w / 1280.0, h / 720.0)); }

// The first campaign level on a 1920x1080 virtual screen: the window's size or full screen from
// the options, the stored choice or a timeline's F11 presses.
struct DisplayCase {
    const char* name;
    std::string args;
    int f11Presses;        // through the timeline, before the screenshot
    bool storedFullscreen; // "fullscreen" = 1 in the store before the start
    int w, h;              // the picture the player sees
};

void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }

// Runs of the first campaign level.
class LevelShots : public ::testing::Test {
protected:
    // Runs the level into shot.png (at 1/60 s a frame, 0.5 s) and loads it.
    Picture shoot(const DisplayCase& c, const std::string& extra = {}, const std::string& screen = "1920x1080") {
        std::string timeline;
        if (c.f11Presses > 0) {
            std::string actions;
            for (int i = 0; i < c.f11Presses; ++i)
                actions += std::string(i ? "," : "") + R"({"at": )" + std::to_string(0.05 + 0.15 * i) +
                           R"(, "do": "key", "key": "F11", "held": true}, {"at": )" + std::to_string(0.1 + 0.15 * i) +
                           R"(, "do": "key", "key": "F11", "held": false})";
            timeline = " --timeline " + dir_.write("f11.json", "[" + actions + "]").string();
        }
        if (c.storedFullscreen) eng::PrefStore(prefs()).setInt("fullscreen", 1);
        auto png = dir_.path() / "shot.png";
        std::filesystem::remove(png);
        DesktopRun r = shell("xvfb-run -a -s '-screen 0 " + screen + "x24' env -u WAYLAND_DISPLAY "
                             "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 " + convoyPath() +
                                 " --build campaign --scene 2 --static Level_Selection.isLevel_1=true --prefs " + prefs().string() + " " +
                                 c.args + " " + extra + timeline + " --screenshot " + png.string() + " --frames 30",
                             dir_.path() / "err.txt");
        EXPECT_EQ(r.code, 0) << r.err;
        err_ = r.err;
        return Picture::load(png);
    }
    std::filesystem::path prefs() const { return dir_.path() / "prefs.sqlite3"; }
    test::TempDir dir_;
    std::string err_;
};

class DesktopDisplay : public LevelShots, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(DesktopDisplay, TheWholeViewAndTheHudFitThePicture) {
    const DisplayCase& c = GetParam();
    CONVOY_NEEDS_XVFB();
    Picture pic = shoot(c);
    ASSERT_EQ(pic.w, c.w) << err_;
    ASSERT_EQ(pic.h, c.h) << err_;
    // The sky runs along the whole top edge: no corner of a larger view, no black band.
    for (int x : {2, pic.w / 4, pic.w / 2, 3 * pic.w / 4, pic.w - 3})
        EXPECT_TRUE(isSky(pic.at(x, 2))) << "top edge at x " << x << ": " << shown(pic.at(x, 2));
    // The bottom corners are drawn (grass, the Brake button, the speedometer), not left black.
    for (int x : {2, pic.w - 3}) {
        Pixel p = pic.at(x, pic.h - 3);
        EXPECT_GT(p.r + p.g + p.b, 60) << "bottom corner at x " << x << ": " << shown(p);
    }
    // The pause button, 90 x 70 GUI pixels (pixels of a 1280x720 screen, scaled by
    // min(w / 1280, h / 720)), keeps its place in the upper-right corner: its centre 64 GUI
    // pixels in from the right edge and 50 down; sky below it.
    const double scale = guiScale(pic.w, pic.h);
    int px = static_cast<int>(pic.w - 39 * scale), py = static_cast<int>(50 * scale);
    int below = py + static_cast<int>(35 * scale) + 10;
    EXPECT_TRUE(isPauseButton(pic.at(px, py))) << "pause button at " << px << "," << py << ": " << shown(pic.at(px, py));
    EXPECT_TRUE(isSky(pic.at(px, below))) << "under the pause button: " << shown(pic.at(px, below));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, DesktopDisplay,
    ::testing::Values(DisplayCase{"Window1920x1080", "--size 1920x1080", 0, false, 1920, 1080},
                      DisplayCase{"Window800x600", "--size 800x600", 0, false, 800, 600},
                      DisplayCase{"DefaultWindow", "", 0, false, 1280, 720},
                      DisplayCase{"FullScreenAtStart", "--fullscreen", 0, false, 1920, 1080},
                      DisplayCase{"StoredFullScreenAtStart", "", 0, true, 1920, 1080},
                      DisplayCase{"StoredFullScreenWrittenDuringTheRun", "--pref fullscreen=1", 0, false, 1920, 1080},
                      DisplayCase{"F11GoesFullScreen", "", 1, false, 1920, 1080},
                      DisplayCase{"F11TwiceComesBackToTheWindow", "", 2, false, 1280, 720},
                      DisplayCase{"F11LeavesFullScreen", "--fullscreen", 1, false, 1280, 720},
                      DisplayCase{"F11LeavesFullScreenForTheSmallerWindow", "--fullscreen --size 800x600", 1, false, 800, 600},
                      DisplayCase{"HalfRenderScale", "--size 1920x1080 --pref renderScale=0.5", 0, false, 1920, 1080}),
    [](const auto& info) { return std::string(info.param.name); });

class DesktopFullScreenChoice : public DesktopDisplay {};

TEST_F(DesktopFullScreenChoice, F11StoresTheChoiceForTheNextStartAndFullScreenForOneRunDoesNot) {
    CONVOY_NEEDS_XVFB();
    auto stored = [this] {
        for (auto& [k, v] : eng::PrefStore::readFile(prefs()))
            if (k == "fullscreen") return std::get<int>(v);
        return -1;
    };
    shoot(DisplayCase{"", "--fullscreen", 0, false, 0, 0});
    EXPECT_EQ(stored(), -1);
    shoot(DisplayCase{"", "", 1, false, 0, 0});
    EXPECT_EQ(stored(), 1);
    Picture next = shoot(DisplayCase{"", "", 0, false, 0, 0});
    EXPECT_EQ(next.w, 1920);
    shoot(DisplayCase{"", "", 1, false, 0, 0});
    EXPECT_EQ(stored(), 0);
}

// At half the render scale the scene is drawn at 960x540 and stretched: the picture is still
// 1920x1080, the scene differs from the full-resolution one, and the HUD over it is the same
// pixel for pixel (it is drawn at the window's own resolution).
TEST_F(DesktopDisplay, HalfRenderScaleBlursTheSceneButNotTheHud) {
    CONVOY_NEEDS_XVFB();
    DisplayCase at1920{"", "--size 1920x1080", 0, false, 1920, 1080};
    Picture full = shoot(at1920), half = shoot(at1920, "--pref renderScale=0.5");
    ASSERT_EQ(full.w, 1920);
    ASSERT_EQ(half.w, 1920);
    ASSERT_EQ(half.h, 1080);
    auto differing = [&](int x0, int y0, int x1, int y1) {
        long n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Pixel a = full.at(x, y), b = half.at(x, y);
                n += std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 8;
            }
        return n;
    };
    // The road, the truck and the gate in the middle of the screen.
    EXPECT_GT(differing(600, 300, 1300, 700), 2000);
    // The pause button (135 x 105 around 1824, 75 at this size) and its caption.
    EXPECT_EQ(differing(1782, 44, 1866, 106), 0);
}

// [SECTION] Screens of any shape

// The Brake button's face: the built-in button grey, a little of the grass showing through.
bool isBrakeFace(Pixel p) {
    return p.r > 40 && p.r < 100 && std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) < 16;
}

// Where a region of pixels that pass `is` ends, from (x, y) going by (dx, dy): the last pixel
// that passes.
template <class Is> int edgeFrom(const Picture& pic, int x, int y, int dx, int dy, Is is) {
    while (x + dx >= 0 && x + dx < pic.w && y + dy >= 0 && y + dy < pic.h && is(pic.at(x + dx, y + dy))) x += dx, y += dy;
    return dx ? x : y;
}

// The first campaign level's picture at a size, as the player sees it: the view fills it, the
// Brake button stands in the lower-left corner (20 GUI pixels in, 40 up) at its own 140 x 120
// shape, and the pause button in the upper-right one, on a portrait screen too.
void expectLevelFillsAndHudInItsCorners(const Picture& pic, const std::string& err) {
    ASSERT_GT(pic.w, 0) << err;
    const double k = guiScale(pic.w, pic.h);
    const double guiH = pic.h / k;
    for (int x : {2, pic.w / 4, pic.w / 2, 3 * pic.w / 4, pic.w - 3})
        EXPECT_TRUE(isSky(pic.at(x, 2))) << "top edge at x " << x << ": " << shown(pic.at(x, 2));
    for (int x : {2, pic.w - 3}) {
        Pixel p = pic.at(x, pic.h - 3);
        EXPECT_GT(p.r + p.g + p.b, 60) << "bottom corner at x " << x << ": " << shown(p);
    }
    // The Brake box: a point a fifth in and a quarter down (clear of its caption), then its
    // edges along that row and that column.
    const double bx = 20 * k, by = (guiH - 160) * k, bw = 140 * k, bh = 120 * k;
    const int sx = static_cast<int>(bx + bw / 5), sy = static_cast<int>(by + bh / 4);
    ASSERT_TRUE(isBrakeFace(pic.at(sx, sy))) << "no Brake button at " << sx << "," << sy << ": " << shown(pic.at(sx, sy));
    int left = edgeFrom(pic, sx, sy, -1, 0, isBrakeFace), right = edgeFrom(pic, sx, sy, 1, 0, isBrakeFace);
    int top = edgeFrom(pic, sx, sy, 0, -1, isBrakeFace), bottom = edgeFrom(pic, sx, sy, 0, 1, isBrakeFace);
    EXPECT_NEAR(left, bx, 3);
    EXPECT_NEAR(pic.h - 1 - bottom, 40 * k, 3) << "its distance to the bottom edge";
    EXPECT_NEAR(right - left + 1, bw, 3);
    EXPECT_NEAR(bottom - top + 1, bh, 3);
    EXPECT_NEAR(static_cast<double>(right - left + 1) / (bottom - top + 1), 140.0 / 120.0, 0.05) << "its shape";
    // The pause button, 64 GUI pixels in from the right edge to its centre, 50 down.
    int px = static_cast<int>(pic.w - 39 * k), py = static_cast<int>(50 * k);
    EXPECT_TRUE(isPauseButton(pic.at(px, py))) << "pause button at " << px << "," << py << ": " << shown(pic.at(px, py));
    EXPECT_TRUE(isSky(pic.at(px, static_cast<int>(py + 35 * k + 10)))) << "under the pause button";
}

class DesktopShapes : public LevelShots, public ::testing::WithParamInterface<std::pair<int, int>> {};
class DesktopResize : public LevelShots {};

TEST_P(DesktopShapes, TheLevelFillsTheWindowWithItsHudInTheCorners) {
    CONVOY_NEEDS_XVFB();
    auto [w, h] = GetParam();
    std::string size = std::to_string(w) + "x" + std::to_string(h);
    Picture pic = shoot(DisplayCase{"", "--size " + size, 0, false, w, h}, "", "2560x1440");
    ASSERT_EQ(pic.w, w) << err_;
    ASSERT_EQ(pic.h, h) << err_;
    expectLevelFillsAndHudInItsCorners(pic, err_);
}

INSTANTIATE_TEST_SUITE_P(Windows, DesktopShapes,
                         ::testing::Values(std::pair{720, 1280}, std::pair{800, 450}, std::pair{2560, 1440}),
                         [](const auto& info) {
                             return "W" + std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// A window made a portrait one while the level runs (by the X server, as a window manager or
// the player's drag would): the next frames fill the new size, view and HUD alike.
TEST_F(DesktopResize, AWindowResizedDuringTheLevelDrawsTheWholeNewSize) {
    CONVOY_NEEDS_XVFB();
    CONVOY_NEEDS(test::havePrograms("xdotool"), "xdotool is missing (tools/install-deps.sh installs it)");
    auto png = dir_.path() / "shot.png";
    // 400 frames take some seconds under the software renderer: the resize comes well before.
    auto script = dir_.write("resize.sh",
                             "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 " + convoyPath() +
                                 " --build campaign --scene 2 --static Level_Selection.isLevel_1=true --prefs " +
                                 prefs().string() + " --size 1280x720 --screenshot " + png.string() +
                                 " --frames 400 &\n"
                                 "game=$!\n"
                                 "window=$(timeout 30 xdotool search --sync --onlyvisible --name '^convoy$' | head -n 1)\n"
                                 "sleep 0.3\n"
                                 "xdotool windowsize \"$window\" 720 1000\n"
                                 "wait $game\n");
    DesktopRun r = shell("xvfb-run -a -s '-screen 0 1920x1080x24' env -u WAYLAND_DISPLAY sh " + script.string(),
                         dir_.path() / "err.txt");
    ASSERT_EQ(r.code, 0) << r.err;
    Picture pic = Picture::load(png);
    ASSERT_EQ(pic.w, 720) << r.err;
    ASSERT_EQ(pic.h, 1000) << r.err;
    EXPECT_NE(r.err.find("drawing at 720x1000"), std::string::npos) << r.err;
    expectLevelFillsAndHudInItsCorners(pic, r.err);
}

TEST(Desktop, WithoutADisplayItSaysSoOnOneLineAndExitsWithTwo) {
    test::TempDir dir;
    DesktopRun r = shell("env -u DISPLAY -u WAYLAND_DISPLAY " + convoyPath() + " --build render-test", dir.path() / "err.txt");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("convoy-sim"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// [SECTION] The trace, and the timeline's input as the window's events

// The events that say what happened, whatever the frame times: scene loads, watches, values.
std::vector<std::string> happenings(const std::vector<nlohmann::json>& events) {
    std::vector<std::string> out;
    for (auto& e : events) {
        const std::string kind = e["kind"];
        if (kind == "scene") out.push_back("scene " + e["name"].get<std::string>());
        if (kind == "watch") out.push_back("watch " + e["target"].get<std::string>() + " " + e["active"].dump());
        if (kind == "value") out.push_back("value " + e["target"].get<std::string>() + " " + e["value"].dump());
    }
    return out;
}

std::size_t count(const std::vector<nlohmann::json>& events, const std::string& kind) {
    return static_cast<std::size_t>(std::count_if(events.begin(), events.end(), [&](auto& e) { return e["kind"] == kind; }));
}

// The campaign's menu into level 1 (a click and a press), then F12 twice: the same timeline and
// trace options in the window and headless give the same scenes, watches, values and samples;
// F12, which only the window's key events carry, saves a screenshot each time (the second in the
// same second beside the first, not over it); --seconds ends the run.
TEST(DesktopTrace, TheWindowTracesARunAsConvoySimDoesAndItsTimelineKeysAreTheWindowsOwn) {
    CONVOY_NEEDS_XVFB();
    test::TempDir dir;
    auto timeline = dir.write("timeline.json", R"([
        {"at": 0.5, "do": "click", "x": 1088, "y": 630},
        {"at": 1.2, "do": "press", "object": "/Canvas/Buttons/Level1"},
        {"at": 2.0, "do": "key", "key": "F12", "held": true},
        {"at": 2.1, "do": "key", "key": "F12", "held": false},
        {"at": 2.2, "do": "key", "key": "F12", "held": true},
        {"at": 2.3, "do": "key", "key": "F12", "held": false}])");
    const std::vector<std::string> options = {"--timeline", timeline.string(), "--seconds", "2.6", "--watch",
                                              "/Canvas/HUD/PauseButton", "--value", "Play_Level.levelNo", "--sample", "1"};
    std::string args;
    for (auto& o : options) args += " " + o;
    auto trace = dir.path() / "trace.jsonl";
    DesktopRun r = shell("xvfb-run -a -s '-screen 0 1280x720x24' env -u WAYLAND_DISPLAY XDG_PICTURES_DIR=" +
                             (dir.path() / "pictures").string() + " ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 " +
                             convoyPath() + " --build campaign --quality low --prefs " + (dir.path() / "prefs.sqlite3").string() +
                             args + " --trace " + trace.string(),
                         dir.path() / "err.txt");
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<nlohmann::json> window;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        auto e = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(e.is_object()) << "not a JSON line: " << line;
        ASSERT_TRUE(e.contains("frame") && e.contains("t") && e.contains("kind")) << line;
        window.push_back(e);
    }
    ASSERT_FALSE(window.empty()) << r.err;
    EXPECT_EQ(window.back()["kind"], "end");
    EXPECT_NEAR(window.back()["t"].get<double>(), 2.6, 0.2);

    test::TempDir simDir;
    test::SimRun sim = test::runSim(simDir.path(), [&] {
        auto a = options;
        a.insert(a.end(), {"--trace", "-"});
        return a;
    }());
    ASSERT_EQ(sim.code, 0) << sim.err;
    auto headless = sim.events();
    EXPECT_EQ(happenings(window), happenings(headless));
    EXPECT_EQ(happenings(window).size(), 6u) << "three scenes, the pause button's first report, levelNo 0 then 1";
    EXPECT_EQ(count(window, "sample"), count(headless, "sample"));

    std::size_t shots = 0;
    std::error_code ec;
    for (auto& f : std::filesystem::directory_iterator(dir.path() / "pictures", ec)) shots += f.path().extension() == ".png";
    EXPECT_EQ(shots, 2u) << "F12 from the timeline saves a screenshot\n" << r.err;
    std::size_t logged = 0;
    for (auto& e : window) logged += e["kind"] == "log" && e["text"].get<std::string>().starts_with("screenshot saved to");
    EXPECT_EQ(logged, 2u) << "the log lines of the screenshots are in the trace";
}

// [SECTION] Ads in the games

// The desktop has no ad network: by default its stand-ins show every ad undrawn, opened and
// closed in one frame (the trace's "ad" events), so that nothing covers or holds up the game;
// --show-ads or the stored "showAds" draws them, and an interstitial asked for under a level's
// pause window goes by undrawn even then. The missions game: its menu (scene 0), and a parking
// level (scene 7) chosen there, whose pause the timeline calls; the Facebook interstitial loads
// 2.1 s after start.
struct PixelCheck {
    int x, y;
    Pixel colour;
    bool shows;  // the pixel is that colour (else clearly another)
};

struct GameAdCase {
    const char* name;
    std::string args;
    long long frames;
    std::vector<PixelCheck> pixels;
    // How the ads shown went: "undrawn" (at least one, each closed at the end of its frame),
    // "drawn" (one still on screen at the screenshot) or "none".
    std::string shows;
};

void PrintTo(const GameAdCase& c, std::ostream* os) { *os << c.name; }

class DesktopGameAds : public ::testing::TestWithParam<GameAdCase> {};

TEST_P(DesktopGameAds, AdsAreDrawnOnlyWhenAskedFor) {
    const GameAdCase& c = GetParam();
    CONVOY_NEEDS_XVFB();
    test::TempDir dir;
    // Level 7 chosen on the menu, whose ad manager lives on; then two pauses, each resumed, and
    // a third window: between them they ask for the Facebook interstitial once it has loaded.
    // The third is the pause window again, or the fail window of Stop (which asks for its ad
    // before it shows the window).
    for (const char* last : {"pause", "Stop"}) {
        std::string calls =
            R"([{"at": 0.3, "do": "call", "object": "/Canvas/LevelPanel", "component": "level_Selection", "op": "level_7"})";
        for (int i = 0; i < 3; ++i) {
            auto call = [&](double at, const std::string& op) {
                calls += R"(, {"at": )" + std::to_string(at) + R"(, "do": "call", "object": "/Vehicle", "component": "slider", "op": ")" + op + "\"}";
            };
            call(2.3 + 0.2 * i, i < 2 ? "pause" : last);
            if (i < 2) call(2.4 + 0.2 * i, "resume");
        }
        dir.write(std::string(last) + ".json", calls + "]");
    }
    std::string args = c.args;
    for (auto at = args.find("DIR"); at != std::string::npos; at = args.find("DIR")) args.replace(at, 3, dir.path().string());
    auto png = dir.path() / "shot.png", trace = dir.path() / "trace.jsonl";
    DesktopRun r = shell("xvfb-run -a -s '-screen 0 1280x720x24' env -u WAYLAND_DISPLAY "
                         "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 " + convoyPath() +
                             " --build missions --prefs " + (dir.path() / "prefs.sqlite3").string() +
                             " --ads '{\"facebook\": {\"latency\": 0.1}}' " + args + " --trace " + trace.string() +
                             " --screenshot " + png.string() + " --frames " + std::to_string(c.frames),
                         dir.path() / "err.txt");
    ASSERT_EQ(r.code, 0) << r.err;
    Picture pic = Picture::load(png);
    ASSERT_EQ(pic.w, 1280) << "no PNG written";
    for (const PixelCheck& p : c.pixels) {
        Pixel got = pic.at(p.x, p.y);
        int off = std::max({std::abs(got.r - p.colour.r), std::abs(got.g - p.colour.g), std::abs(got.b - p.colour.b)});
        if (p.shows) EXPECT_LE(off, 3) << "pixel (" << p.x << ", " << p.y << ") " << shown(got);
        else EXPECT_GT(off, 40) << "pixel (" << p.x << ", " << p.y << ") " << shown(got);
    }
    // The ad events: each opened one with the frame it closed in (-1: still open). A show that
    // --ads-show-at asks for before a frame is traced with the frame before it.
    std::vector<std::pair<long long, long long>> ads;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        auto e = nlohmann::json::parse(line, nullptr, false);
        if (!e.is_object() || e["kind"] != "ad") continue;
        if (e["event"] == "opened") ads.emplace_back(e["frame"].get<long long>(), -1);
        if (e["event"] == "closed" && !ads.empty()) ads.back().second = e["frame"].get<long long>();
    }
    std::string what = ads.empty() ? "none" : ads.back().second < 0 ? "drawn" : "undrawn";
    if (c.shows == "undrawn") {
        for (auto& [opened, closed] : ads) {
            EXPECT_GE(closed, opened);
            EXPECT_LE(closed, opened + 1) << "an undrawn ad closes at the frame's end";
        }
    }
    EXPECT_EQ(what, c.shows) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Missions, DesktopGameAds,
    ::testing::Values(
        GameAdCase{"ByDefaultNoAdAndNoBanner", "--scene 0 --ads-show-at 2.3 --ads-show-at 2.5 --ads-show-at 2.7", 200,
                   {{640, 360, kAd, false}, {640, 712, kBanner, false}}, "undrawn"},
        GameAdCase{"ShowAdsDrawsTheAd", "--scene 0 --show-ads --ads-show-at 2.3 --ads-show-at 2.5 --ads-show-at 2.7", 200,
                   {{640, 360, kAd, true}}, "drawn"},
        GameAdCase{"TheStoredSwitchDrawsTheBanner", "--scene 0 --pref showAds=1", 120, {{640, 712, kBanner, true}}, "none"},
        GameAdCase{"NoAdOverThePauseWindowEvenWhenDrawn", "--scene 0 --pref count=9 --show-ads --timeline DIR/pause.json", 200,
                   {{640, 360, kAd, false}}, "undrawn"},
        GameAdCase{"NoAdOverTheFailWindowEvenWhenDrawn", "--scene 0 --pref count=9 --show-ads --timeline DIR/Stop.json", 200,
                   {{640, 360, kAd, false}}, "undrawn"}),
    [](const auto& info) { return std::string(info.param.name); });

// [SECTION] Bad command lines

struct BadLine {
    const char* name;
    std::string args;
    std::string message;  // part of what stderr must say
};
void PrintTo(const BadLine& c, std::ostream* os) { *os << c.name; }

class DesktopBadLine : public ::testing::TestWithParam<BadLine> {};

// Checked before the window opens (so without a display, which would be the next complaint):
// every number finite and in its range, the trace's targets and file, the timeline's touches.
TEST_P(DesktopBadLine, ExitsWithTwoNamingTheOptionBeforeAnyWindow) {
    const BadLine& c = GetParam();
    test::TempDir dir;
    dir.write("touch2.json", R"([{"at": 0, "do": "touch", "id": 2, "phase": "began", "x": 10, "y": 10}])");
    auto inDir = [&](std::string text) {  // DIR: the case's folder
        for (auto at = text.find("DIR"); at != std::string::npos; at = text.find("DIR")) text.replace(at, 3, dir.path().string());
        return text;
    };
    std::string args = inDir(c.args);
    DesktopRun r = shell("env -u DISPLAY -u WAYLAND_DISPLAY " + convoyPath() + " --build campaign --prefs " +
                             (dir.path() / "prefs.sqlite3").string() + " " + args,
                         dir.path() / "err.txt");
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_NE(r.err.find(inDir(c.message)), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("no display"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DesktopBadLine,
    ::testing::Values(BadLine{"BenchNan", "--bench nan", "--bench: expected a finite number of seconds above 0"},
                      BadLine{"BenchInfinite", "--bench inf", "--bench: expected a finite"},
                      BadLine{"BenchZero", "--bench 0", "--bench: expected a finite number of seconds above 0, got \"0\""},
                      BadLine{"SecondsNan", "--seconds nan", "--seconds: expected a finite number of seconds, 0 or more"},
                      BadLine{"SecondsNegative", "--seconds -1", "--seconds: expected a finite"},
                      BadLine{"SecondsWithAScreenshot", "--seconds 2 --screenshot DIR/s.png", "--screenshot excludes --seconds"},
                      // Live reload lives as long as the window: not for a run that ends at once.
                      BadLine{"ReloadWithAScreenshot", "--reload --screenshot DIR/s.png", "--screenshot excludes --reload"},
                      BadLine{"ReloadWithABench", "--reload --bench 2", "--bench excludes --reload"},
                      BadLine{"SampleNan", "--sample nan", "--sample: expected a finite number of seconds above 0"},
                      BadLine{"AdsShowAtNan", "--ads-show-at nan", "--ads-show-at: expected a finite number of seconds, 0 or more"},
                      BadLine{"ShowAdsTakesNoWord", "--show-ads=maybe", "--show-ads"},
                      BadLine{"FramesZero", "--screenshot DIR/s.png --frames 0", "--frames"},
                      BadLine{"FramesNan", "--screenshot DIR/s.png --frames nan", "--frames"},
                      BadLine{"SizeTooSmall", "--size 10x10", "--size: expected WIDTHxHEIGHT in pixels, each 64 to 16384"},
                      BadLine{"SizeOverflowing", "--size 99999999999x720", "--size: expected WIDTHxHEIGHT"},
                      BadLine{"SizeTrailing", "--size 640x360x", "--size: expected WIDTHxHEIGHT"},
                      BadLine{"WatchMalformed", "--watch Play_Level", "--watch Play_Level"},
                      BadLine{"ValueOfAnUnknownClass", "--value Flyer.speed", "--value Flyer.speed: unknown component class"},
                      BadLine{"TraceUnwritable", "--trace DIR/no/such/folder/t.jsonl", "--trace DIR/no/such/folder/t.jsonl: cannot be written"},
                      BadLine{"TouchTheMouseHasNot", "--timeline DIR/touch2.json",
                              "timeline action 0 (touch 2 at 0 s): the window has touches 0 (the left mouse button) and 1"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
