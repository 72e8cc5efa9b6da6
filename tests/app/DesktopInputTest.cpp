// The desktop game driven by real X input under a virtual display: xdotool's clicks with no
// hold and key taps with no delay, whose press and release both reach the game between two of
// its frames. Each run is told from outside: the log (stderr), the preference store, and
// whether the game ended by itself.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/core/PrefStore.h"
#include "support/DesktopRun.h"
#include "support/Needs.h"
#include "support/EngineFixture.h"

namespace {

using test::convoyPath;



std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// One run of the game (its chooser) on a 1920x1080 virtual screen, in a 1280x720 window.
// `steps` is shell run once the game draws: xdotool commands (with "$wid", the game's window,
// for window-relative positions) and `waitfor TEXT`, which waits up to 5 s for a log line.
// Then the game gets `quitWithin` seconds to end by itself before it is ended.
struct XRun {
    std::string log, notes;
    int code = -1;
    bool endedByItself() const { return notes.find("ended") == std::string::npos; }
};

XRun runWithInput(const test::TempDir& dir, const std::string& steps, double quitWithin) {
    const auto log = dir.path() / "log.txt", notes = dir.path() / "notes.txt";
    std::filesystem::remove(log);
    std::filesystem::remove(notes);
    const std::string script = R"(#!/bin/sh
log=")" + log.string() + R"("
notes=")" + notes.string() + R"("
")" + convoyPath() + R"(" --prefs ")" + (dir.path() / "prefs.sqlite3").string() + R"(" 2>"$log" >/dev/null &
pid=$!
waitfor() {
    n=0
    until grep -q "$1" "$log"; do
        n=$((n + 1))
        if [ $n -gt 50 ] || ! kill -0 $pid 2>/dev/null; then echo "no \"$1\"" >>"$notes"; return 1; fi
        sleep 0.1
    done
}
waitfor "drawing at"
wid=$(xdotool search --onlyvisible --name "^convoy$" | head -n 1)
# The keyboard goes to the window under the pointer (no window manager).
xdotool mousemove --window "$wid" 10 10
)" + steps + R"(
n=0
while kill -0 $pid 2>/dev/null && [ $n -lt )" +
                               std::to_string(static_cast<int>(quitWithin * 10)) + R"( ]; do n=$((n + 1)); sleep 0.1; done
kill $pid 2>/dev/null && echo ended >>"$notes"
wait $pid
echo "exit $?" >>"$notes"
)";
    const auto path = dir.write("run.sh", script);
    int status = std::system(("xvfb-run -a -s '-screen 0 1920x1080x24' env -u WAYLAND_DISPLAY "
                              "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 sh " +
                              path.string() + " >/dev/null 2>&1")
                                 .c_str());
    XRun r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.log = readText(log);
    r.notes = readText(notes);
    return r;
}

class DesktopInput : public ::testing::Test {
protected:
    void SetUp() override {
        CONVOY_NEEDS_XVFB();
        CONVOY_NEEDS(test::havePrograms("xdotool"), "xdotool is missing (tools/install-deps.sh installs it)");
    }
    // A stored value as text ("" when missing).
    std::string stored(const std::string& key) const {
        for (auto& [k, v] : eng::PrefStore::readFile(dir_.path() / "prefs.sqlite3"))
            if (k == key) return std::visit([](auto&& x) { return fmt::format("{}", x); }, v);
        return "";
    }
    test::TempDir dir_;
};

// F11 tapped (down and up with no delay) goes full screen and stores the choice; then a click
// with no hold on the Rally card (786, 250 of the 1280x720 layout, drawn 1.5 times larger at
// full screen) opens that game.
TEST_F(DesktopInput, AKeyTapAndAClickWithNoHoldCount) {
    XRun r = runWithInput(dir_, R"(
xdotool key --delay 0 F11
waitfor "full screen"
xdotool mousemove --window "$wid" 1179 375 mousedown 1 mouseup 1
waitfor "starting build rally"
)",
                          0);
    ASSERT_EQ(r.code, 0) << r.notes;
    EXPECT_NE(r.log.find("drawing at 1280x720\n"), std::string::npos) << r.log;
    EXPECT_NE(r.log.find("drawing at 1920x1080, full screen"), std::string::npos) << r.notes << r.log;
    EXPECT_EQ(stored("fullscreen"), "1");
    EXPECT_NE(r.log.find("starting build rally"), std::string::npos) << r.notes << r.log;
    EXPECT_EQ(stored("lastGame"), "rally");
}

// Escape tapped opens the chooser's quit panel (the Cancel binding, rebuilt by the desktop's
// mapping every frame); a click with no hold on its Yes (547, 417 in the window) quits.
TEST_F(DesktopInput, ATappedEscapeAndATapOnYesQuit) {
    XRun r = runWithInput(dir_, R"(
xdotool key --delay 0 Escape
sleep 0.3
xdotool mousemove --window "$wid" 547 417 mousedown 1 mouseup 1
)",
                          5);
    ASSERT_EQ(r.code, 0) << r.notes;
    EXPECT_TRUE(r.endedByItself()) << r.notes << r.log;
    EXPECT_NE(r.notes.find("exit 0"), std::string::npos) << r.notes;
    EXPECT_EQ(r.log.find("starting build"), std::string::npos) << "the click reached a card under the panel\n" << r.log;
}

}  // namespace
