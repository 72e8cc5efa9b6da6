// The desktop game end to end: a screenshot under a virtual display, and the refusal without one.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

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

TEST(Desktop, WithoutADisplayItSaysSoOnOneLineAndExitsWithTwo) {
    test::TempDir dir;
    DesktopRun r = shell("env -u DISPLAY -u WAYLAND_DISPLAY " + convoyPath() + " --build render-test", dir.path() / "err.txt");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("convoy-sim"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

}  // namespace
