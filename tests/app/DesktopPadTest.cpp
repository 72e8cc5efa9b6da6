// The desktop game with a real SDL gamepad (the timeline's virtual pad, through SDL's device
// events and SdlInput's polling) and a real loss of the window's focus, under a virtual
// display: the chooser picked with the stick and south; a pad plugged in and pulled out while
// a level runs, then the focus given to another window, which pauses the level.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "support/DesktopRun.h"
#include "support/Needs.h"

namespace {

using test::convoyPath;
using test::DesktopRun;
using test::shell;


const char* kXvfb = "xvfb-run -a -s '-screen 0 1280x720x24' env -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ";

TEST(DesktopPad, TheChooserIsPickedWithTheVirtualPadsStickAndSouth) {
    CONVOY_NEEDS_XVFB();
    test::TempDir dir;
    auto timeline = dir.write("pad.json", R"([{"at": 0.2, "do": "pad", "plug": true},
        {"at": 0.5, "do": "pad", "axis": "leftx", "value": 1}, {"at": 0.7, "do": "pad", "axis": "leftx", "value": 0},
        {"at": 0.9, "do": "pad", "button": "start", "held": true}, {"at": 1.0, "do": "pad", "button": "start", "held": false},
        {"at": 1.2, "do": "pad", "button": "south", "held": true}, {"at": 1.3, "do": "pad", "button": "south", "held": false},
        {"at": 1.6, "do": "pad", "plug": false}])");
    DesktopRun r = shell(std::string(kXvfb) + convoyPath() + " --build hub --prefs " + (dir.path() / "prefs.sqlite3").string() +
                      " --timeline " + timeline.string() + " --screenshot " + (dir.path() / "shot.png").string() +
                      " --frames 110",
                  dir.path() / "err.txt");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("gamepad plugged in: convoy virtual pad"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("starting build missions"), std::string::npos) << "the stick moved to the second card\n" << r.err;
    EXPECT_NE(r.err.find("gamepad pulled out"), std::string::npos) << r.err;
}

// One run: the pad plugged in while the truck stands, driving and braking, pulled out with
// both held; then another window takes the focus, and the level's pause window opens.
TEST(DesktopPad, APadComesAndGoesMidLevelAndLosingTheFocusPausesIt) {
    CONVOY_NEEDS(test::havePrograms("xvfb-run xauth xdotool xmessage"),
                 "xvfb-run, xauth, xdotool or xmessage is missing (tools/install-deps.sh installs them)");
    test::TempDir dir;
    auto timeline = dir.write("pad.json", R"([{"at": 0.3, "do": "pad", "plug": true},
        {"at": 0.5, "do": "pad", "axis": "righttrigger", "value": 1}, {"at": 0.6, "do": "pad", "axis": "leftx", "value": -0.6},
        {"at": 0.9, "do": "pad", "button": "south", "held": true}, {"at": 1.2, "do": "pad", "plug": false}])");
    // The game in the background; once its window is up, a second window takes the focus.
    // The game in the background, its log in a file; once the pad is out, a second window
    // takes the focus.
    const std::string log = (dir.path() / "game.txt").string();
    std::ostringstream sh;
    sh << "#!/bin/sh\n"
       << convoyPath() << " --build campaign --scene 2 --static Level_Selection.isLevel_1=true --prefs "
       << (dir.path() / "prefs.sqlite3").string() << " --timeline " << timeline.string() << " --seconds 5 2>" << log << " &\n"
       << "game=$!\n"
       // Game time, not the wall clock's: a slow build (the sanitizer's) still pulls the pad
       // out before the focus goes, and still has time left to see it go.
       << "for i in $(seq 1 600); do grep -q 'gamepad pulled out' " << log << " && break; sleep 0.05; done\n"
       << "xmessage -timeout 10 'another window' &\n"
       << "other=$!\n"
       << "for i in $(seq 1 50); do w=$(xdotool search --class Xmessage 2>/dev/null | head -1); "
       << "[ -n \"$w\" ] && break; sleep 0.1; done\n"
       << "xdotool windowfocus \"$w\"\n"
       << "wait $game\n"
       << "status=$?\n"
       << "kill $other 2>/dev/null\n"
       << "cat " << log << " >&2\n"
       << "exit $status\n";
    auto script = dir.write("focus.sh", sh.str());
    std::string cmd = kXvfb;
    cmd += "sh ";
    cmd += script.string();
    DesktopRun r = shell(cmd, dir.path() / "err.txt");
    ASSERT_EQ(r.code, 0) << r.err;
    auto plugged = r.err.find("gamepad plugged in"), pulled = r.err.find("gamepad pulled out"),
         paused = r.err.find("the window lost its focus: the level is paused");
    ASSERT_NE(plugged, std::string::npos) << r.err;
    ASSERT_NE(pulled, std::string::npos) << r.err;
    EXPECT_LT(plugged, pulled);
    ASSERT_NE(paused, std::string::npos) << r.err;
    EXPECT_LT(pulled, paused);
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
}

}  // namespace
