// The desktop game end to end: screenshots under a virtual display (the render test, the ad
// overlay), and the refusal without one.
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "support/EngineFixture.h"

namespace {

// The desktop binary sits beside convoy-sim.
std::string convoyPath() { return (std::filesystem::path(CONVOY_SIM_PATH).parent_path() / "convoy").string(); }

struct DesktopRun {
    int code = -1;
    std::string err;
};

DesktopRun shell(const std::string& cmd, const std::filesystem::path& errFile) {
    DesktopRun r;
    int status = std::system((cmd + " 2>" + errFile.string() + " >/dev/null").c_str());
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream e(errFile);
    std::stringstream ss;
    ss << e.rdbuf();
    r.err = ss.str();
    return r;
}

bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

struct Pixel {
    int r, g, b;
};

TEST(Desktop, RenderTestScreenshotShowsTheRedBoxAgainstTheSky) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is missing (tools/install-deps.sh installs xvfb and xauth)";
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
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is missing (tools/install-deps.sh installs xvfb and xauth)";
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

TEST(Desktop, WithoutADisplayItSaysSoOnOneLineAndExitsWithTwo) {
    test::TempDir dir;
    DesktopRun r = shell("env -u DISPLAY -u WAYLAND_DISPLAY " + convoyPath() + " --build render-test", dir.path() / "err.txt");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("convoy-sim"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

}  // namespace
