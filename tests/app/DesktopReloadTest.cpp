// convoy --reload under a virtual display, as a level designer uses it: a level of its own in
// an asset folder, edited with sed -i (which writes a new file and renames it over the old)
// while the window runs, and looked at with F12's screenshots.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include "support/DesktopRun.h"
#include "support/EngineFixture.h"
#include "support/Needs.h"

namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, so a missing log or notes file makes the
// text checks below fail rather than crash.
std::string readText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The -1 defaults mark a pixel outside the picture, a value no real pixel can have.
struct Rgb {
    int r = -1, g = -1, b = -1;
};
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    // Pixels are packed RGB, row by row from the top: in a 1280-wide picture (640, 360) starts at
    // byte (360 * 1280 + 640) * 3 = 1384320.
    Rgb at(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return {};
        const unsigned char* p = &px[(static_cast<std::size_t>(y) * w + x) * 3];
        return {p[0], p[1], p[2]};
    }
};
Picture readPng(const fs::path& p) {
    Picture pic;
    int n = 0;
    // The last argument forces three channels whatever the PNG holds, which the factor 3 in at()
    // relies on; n only receives the file's own count. The stb_image implementation is compiled in
    // DesktopTest.cpp, for PNG alone.
    if (unsigned char* px = stbi_load(p.string().c_str(), &pic.w, &pic.h, &n, 3)) {
        pic.px.assign(px, px + static_cast<std::size_t>(pic.w) * pic.h * 3);
        stbi_image_free(px);
    }
    return pic;
}

// A wall in front of a still camera, under the sky; the wall's colour is its material's.
constexpr const char* kScene = R"({"objects": [
  {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "fields": {"intensity": 1}}]},
  {"name": "Wall", "position": [0, 0, 10], "scale": [8, 4, 1], "components": [
    {"type": "MeshRenderer", "fields": {"mesh": "primitive:box", "materials": ["materials/wall.json"]}}]},
  {"name": "Camera", "position": [0, 0, 0], "components": [{"type": "Camera"}]}
]}
)";

class DesktopReload : public ::testing::Test {
protected:
    void SetUp() override {
        CONVOY_NEEDS_XVFB();
        CONVOY_NEEDS(test::havePrograms("xdotool"), "xdotool is missing (tools/install-deps.sh installs it)");
        dir_.write("level/builds/yard.json",
                   R"({"name": "yard", "scenes": [{"index": 0, "name": "Yard", "file": "scenes/yard.json"}]})");
        dir_.write("level/scenes/yard.json", kScene);
        // The script's first sed looks for the text "0.9, 0.1, 0.1", so the digits and spacing
        // here must stay in step with it.
        dir_.write("level/materials/wall.json", "{\"color\": [0.9, 0.1, 0.1, 1]}\n");
    }
    test::TempDir dir_;
};

// Run, save a new colour, save a mistake, mend it: shots 1 to 4 after each, then the window
// is closed.
TEST_F(DesktopReload, ASavedChangeShowsAtOnceAndABrokenSaveKeepsTheLevelWithItsErrorsOnScreen) {
    const fs::path level = dir_.path() / "level", log = dir_.path() / "log.txt", notes = dir_.path() / "notes.txt",
                   pictures = dir_.path() / "pictures", trace = dir_.path() / "trace.jsonl";
    // The log is never emptied, so waitfor counts lines from the start of the run: the second
    // reload has to wait for two "loaded again" lines, and shot N for the Nth saved screenshot.
    // Renaming each picture to shotN.png takes it out of the convoy-*.png pattern, so the next
    // shot moves only its own. A wait that fails adds a line to the notes and the script carries
    // on.
    const std::string script = R"SH(#!/bin/sh
log=")SH" + log.string() + R"SH("
notes=")SH" + notes.string() + R"SH("
pictures=")SH" + pictures.string() + R"SH("
level=")SH" + level.string() + R"SH("
XDG_PICTURES_DIR="$pictures" ")SH" + test::convoyPath() +
                               R"SH(" --reload --build yard --assets "$level" --quality low --prefs ")SH" +
                               (dir_.path() / "prefs.sqlite3").string() + R"SH(" --trace ")SH" + trace.string() +
                               R"SH(" 2>"$log" >/dev/null &
pid=$!
# waitfor TEXT [COUNT]: waits up to 5 s for the log to hold COUNT (default 1) lines with TEXT.
waitfor() {
    n=0
    until [ "$(grep -c -F "$1" "$log")" -ge "${2:-1}" ]; do
        n=$((n + 1))
        if [ $n -gt 50 ] || ! kill -0 $pid 2>/dev/null; then echo "no \"$1\" (${2:-1})" >>"$notes"; return 1; fi
        sleep 0.1
    done
}
# shot N: F12, and the picture it saves becomes shotN.png.
shot() {
    xdotool key --delay 0 F12
    waitfor "screenshot saved to" "$1"
    sleep 0.1
    for f in "$pictures"/convoy-*.png; do [ -e "$f" ] && mv "$f" "$pictures/shot$1.png"; done
}
waitfor "drawing at"
wid=$(xdotool search --onlyvisible --name "^convoy$" | head -n 1)
xdotool mousemove --window "$wid" 10 10
sleep 0.3
shot 1
sed -i 's/0.9, 0.1, 0.1/0.1, 0.1, 0.9/' "$level/materials/wall.json"
waitfor "loaded again"
sleep 0.3
shot 2
sed -i 's/"MeshRenderer"/"MeshRendrer"/; s/"intensity": 1/"intensity": "bright"/' "$level/scenes/yard.json"
waitfor "the running scene stays"
sleep 0.3
shot 3
sed -i 's/"MeshRendrer"/"MeshRenderer"/; s/"intensity": "bright"/"intensity": 1/' "$level/scenes/yard.json"
waitfor "loaded again" 2
sleep 0.3
shot 4
kill -TERM $pid
wait $pid
echo "exit $?" >>"$notes"
)SH";
    const auto path = dir_.write("run.sh", script);
    // Removing WAYLAND_DISPLAY leaves the virtual X display as the one to open. The script's own
    // output is dropped; its results come back through the log, the notes, the trace and the
    // pictures.
    int status = std::system(("xvfb-run -a -s '-screen 0 1280x720x24' env -u WAYLAND_DISPLAY "
                              "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 sh " +
                              path.string() + " >/dev/null 2>&1")
                                 .c_str());
    // The script ends with an echo, so its status says only that it ran through; convoy's own exit
    // code is in the notes.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string out = readText(log), said = readText(notes);
    // A process killed outright by SIGTERM would be noted as 143 (128 + 15), so "exit 0" means
    // that convoy shut down in order.
    ASSERT_NE(said.find("exit 0"), std::string::npos) << said << out;
    EXPECT_EQ(said.find("no \""), std::string::npos) << said << out;

    EXPECT_NE(out.find("live reload: materials/wall.json changed; scenes/yard.json loaded again"), std::string::npos) << out;
    EXPECT_NE(out.find("live reload: scenes/yard.json changed; scenes/yard.json has 2 error(s), the running scene stays"),
              std::string::npos)
        << out;
    // Both mistakes, each with its file, line and column.
    EXPECT_NE(out.find("scenes/yard.json:4:14: /Wall: unknown component class \"MeshRendrer\" (did you mean \"MeshRenderer\"?)"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("scenes/yard.json:2:102: /Sun: Light.intensity: expected a number, got \"bright\""), std::string::npos)
        << out;

    // The trace: the first load and the two good reloads.
    int scenes = 0;
    for (std::istringstream in(readText(trace)); !in.eof();) {
        std::string line;
        std::getline(in, line);
        // Adds 1 for a matching line; the empty string read after the last newline adds 0.
        scenes += line.find("\"kind\":\"scene\"") != std::string::npos;
    }
    // The broken save must add no scene event, or this would be 4.
    EXPECT_EQ(scenes, 3);

    Picture shots[4];
    for (int i = 0; i < 4; ++i) {
        shots[i] = readPng(pictures / ("shot" + std::to_string(i + 1) + ".png"));
        // This has to stop the test before the colours are looked at: a picture that failed to
        // load gives -1 for every pixel, which panel would accept as dark.
        ASSERT_EQ(shots[i].w, 1280) << "shot " << i + 1 << "\n" << said << out;
    }
    const int cx = 640, cy = 360;
    // Comparing channels instead of exact values allows for lighting: (100, 30, 30) passes as 100
    // > 80, while grey (90, 90, 90) fails. The 20 keeps near-black pixels out.
    auto red = [](Rgb c) { return c.r > 2 * c.b + 20 && c.r > 2 * c.g + 20; };
    auto blue = [](Rgb c) { return c.b > 2 * c.r + 20 && c.b > 2 * c.g + 20; };
    // The report's panel: dark red behind its text, across the top under the notice's band.
    auto panel = [](const Picture& p) {
        Rgb c = p.at(22, 72);
        return c.r < 60 && c.g < 30 && c.b < 30;
    };
    EXPECT_TRUE(red(shots[0].at(cx, cy))) << "the wall as first loaded";
    EXPECT_TRUE(blue(shots[1].at(cx, cy))) << "the saved colour";
    EXPECT_TRUE(blue(shots[2].at(cx, cy))) << "the broken save keeps the level as it was";
    EXPECT_TRUE(panel(shots[2])) << "the errors are on screen";
    // Shows that the probed point isn't dark without the panel, so the check on the third shot
    // means something.
    EXPECT_FALSE(panel(shots[1]));
    EXPECT_FALSE(panel(shots[3])) << "a good save clears the errors";
    // The mended scene still has the blue wall, since only the scene file was edited after the
    // colour change.
    EXPECT_TRUE(blue(shots[3].at(cx, cy)));
}

}  // namespace
