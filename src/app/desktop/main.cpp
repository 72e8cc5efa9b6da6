// convoy entry point: the desktop game. Parses the command line and runs the window.
#include <charconv>
#include <cstdio>
#include <exception>
#include <string>

#include <CLI/CLI.hpp>

#include "app/desktop/Desktop.h"

namespace {

// WIDTHxHEIGHT, each a whole number from 64 to 16384.
bool parseSize(const std::string& s, int& w, int& h) {
    // "1280x720" splits at index 4, leaving "1280" on the left and "720" on the right. Only a
    // lower-case x is looked for, and the first one found is the separator.
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    const char* end = s.data() + s.size();
    // from_chars skips no spaces and writes its target as soon as a number is read, before the
    // range is known. "800x" therefore leaves 800 in w although the result is false, so w and h
    // count only after a true return.
    auto a = std::from_chars(s.data(), s.data() + x, w);
    auto b = std::from_chars(s.data() + x + 1, end, h);
    // Each number must end exactly where its part ends, which refuses "1280x720x2" and "1280
    // x720". The range test comes last and also catches negative numbers, which from_chars
    // accepts.
    return a.ec == std::errc() && a.ptr == s.data() + x && b.ec == std::errc() && b.ptr == end && w >= 64 && h >= 64 &&
           w <= 16384 && h <= 16384;
}

}  // namespace

int main(int argc, char** argv) {
    desktop::Options o;
    o.build = "hub";  // the game chooser; --build NAME starts a game directly
    CLI::App app{
        "convoy: the desktop game. Opens a 1280x720 window (F11 toggles full screen, F12 saves a\n"
        "screenshot, F3 shows frame times).\n"
        "Exit status: 0 after quitting (or at the end of --seconds, --bench or the screenshot), 2 without a display\n"
        "or on bad arguments or input files, 1 on an internal failure.",
        "convoy"};
    // Defaults are copied into an option when it is added, so this has to come before the first
    // one. The help then shows the value that an option's variable holds at that moment, which is
    // why o.build is set above.
    app.option_defaults()->always_capture_default();
    app.footer(
        "Controls: arrows or WASD drive (Horizontal, Vertical), Space or Y holds the brake, Escape goes back, Q / E tilt;\n"
        "the left mouse button is a touch and the pointer, the right one held adds a second touch;\n"
        "gamepad: left stick steers and tilts, triggers drive, south button brakes, start pauses a level;\n"
        "in menus the D-pad or stick moves the focus, south presses, east goes back.\n\n"
        "Timeline: the actions of convoy-sim (docs/convoy-sim.md); key, click, press and touch arrive as the window's\n"
        "  own input events (touch 0 is the left mouse button, touch 1 the right one held with it, at its point).\n"
        "Trace: convoy-sim's JSON lines (frame, t and kind: log, scene, build, watch, value, state, pref, sample,\n"
        "  ad, quit, end), written as the run goes.\n"
        "Without a display, run the same engine headless: convoy-sim.");
    // The shared options go in first because excludes("--timeline") below looks its option up by
    // name, and CLI11 throws when that name is not registered yet.
    app::addCommonOptions(app, o);
    app::addTraceOptions(app, o);
    app.add_flag("--fullscreen", o.fullscreen,
                 "Start in full screen for this run (F11 switches, and stores the choice for the next start)");
    std::string size;
    // The text is kept in a local string and turned into o.width and o.height only after parsing,
    // since one option fills two fields.
    app.add_option("--size", size, "The window's size WIDTHxHEIGHT in pixels (default 1280x720, less on a smaller screen)")
        ->check([](const std::string& s) {
            // These two are scratch values: the validator only judges the text. An empty string
            // tells CLI11 that the value is accepted, any other text is the error shown.
            int w = 0, h = 0;
            return parseSize(s, w, h) ? std::string() : std::string("expected WIDTHxHEIGHT in pixels, each 64 to 16384");
        });
    auto* shot = app.add_option("--screenshot", o.screenshot, "Render --frames frames at 1/60 s each, write this PNG and exit");
    // The dependency goes one way: --frames without --screenshot is an error, while --screenshot
    // alone runs with the default frame count.
    app.add_option("--frames", o.frames, "Frames to render before the screenshot")
        ->check(app::finite(app::Bound::Positive, "frames"))
        ->needs(shot);
    app.add_option("--bench", o.bench, "Run this many seconds without vsync, print fps and frame times, exit")
        ->check(app::finite(app::Bound::Positive));
    app.add_option("--seconds", o.seconds,
                   "End the run with status 0 after this many unscaled seconds of the game's clock (the timeline's "
                   "and the trace's time; default: when the window closes or the game quits)")
        ->check(app::finite(app::Bound::NonNegative))
        ->excludes(shot);
    app.add_option("--ads-show-at", o.adsShowAt,
                   "Unscaled SECONDS at which the scene's ad manager shows its next ad of sequence 0, as a "
                   "level's end does (the ad runtime's clock, which runs on while an ad shows). Repeatable")
        ->check(app::finite(app::Bound::NonNegative));
    app.add_flag("--show-ads", o.showAds,
                 "Draw the stand-in ads (test ads over the window, the banner strip), as the settings' \"Show test "
                 "ads\" does; without either, ads are shown and reported but drawn nowhere and hold nothing up (the "
                 "ads-test build always draws them)");
    // The match is exact and case-sensitive, so "High" is refused.
    app.add_option("--quality", o.quality,
                   "Rendering quality, stored for the next runs (low: no shadows; medium; high). Without it, the "
                   "stored choice, or on the first run one picked from the first frames' times")
        ->check(CLI::IsMember({"low", "medium", "high"}));
    app.add_flag("--no-batching", o.noBatching,
                 "Draw every renderer on its own instead of merging still scenery into static batches");
    app.add_flag("--shadows-everywhere", o.shadowsEverywhere,
                 "Look the shadow map up on every pixel of the ground instead of only where a shadow can fall");
    // --bench is named by its text here, so it must have been added above; --screenshot is reached
    // through the pointer kept from its own call.
    app.add_flag("--reload", o.reload,
                 "Live reload: when the running scene's file, or a template or material file it uses, is saved, "
                 "load the scene again in place, keeping the camera (and the player's vehicle); a file with errors "
                 "keeps the running scene and shows the errors until a good save (the settings' Live reload switch "
                 "does the same for every run)")
        ->excludes(shot)
        ->excludes("--bench");
    app.add_option("--replay", o.replay,
                   "Watch the replay FILE (a level's kept run, docs/replays.md) in the window: Space pauses, 1 to 4 "
                   "play at 0.5x, 1x, 2x and 4x, C switches between the level's chase camera and a free camera "
                   "(arrows or WASD move it, Q / E lower and raise it, the mouse dragged with the right button turns "
                   "it); the player's input does not reach the run")
        ->excludes("--timeline")
        ->excludes("--bench");
    // The text is converted to a number before the comparison, so "2" and "2.0" are the same
    // choice. All four speeds are exact in binary, which makes comparing for equality sound.
    app.add_option("--replay-speed", o.replaySpeed, "With --replay: the speed it starts at (0.5, 1, 2 or 4)")
        ->check(CLI::IsMember({0.5, 1.0, 2.0, 4.0}))
        ->needs("--replay");
    // The test is whether there is a status, not what it is: a status of 0 also ends the program
    // here, before the window is opened.
    if (auto status = app::parse(app, argc, argv)) return *status;
    // The result can be ignored because the option's check has already accepted this text. An
    // empty string means --size was not given, and the width and height in o stay as they were.
    if (!size.empty()) parseSize(size, o.width, o.height);
    try {
        return desktop::run(o);
    } catch (const std::exception& e) {
        // An exception that leaves run becomes status 1, the internal failure of the help text;
        // every other status comes from run's own return value.
        std::fprintf(stderr, "convoy: internal error: %s\n", e.what());
        return 1;
    }
}
