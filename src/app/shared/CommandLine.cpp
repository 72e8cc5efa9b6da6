/*
 * Declares the command-line options on a CLI11 app and runs the parse. The two add functions bind
 * each option to a member of a struct owned by the caller, so parsing writes straight into that
 * struct and it must outlive the parse. A member whose option is absent keeps its initial value.
 * The add functions come first, then parse, whose result tells the program to exit with a status
 * or to go on.
 */
#include "app/shared/CommandLine.h"
#include "app/shared/Version.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdlib>

namespace app {

// The app's name must be set before this call: the version text is built from it here, not when
// --version is met.
void addCommonOptions(CLI::App& app, CommonOptions& o) {
    // --version: the name and version (app/shared/Version.h), then exit 0 like --help (parse below).
    app.set_version_flag("--version", versionLine(app.get_name()), "Print the program's name and version, and exit");
    app.add_option("--build", o.build, "Build (scene list) to run, from assets/builds/NAME.json");
    app.add_option("--scene", o.scene, "Scene-list position to start at");
    app.add_option("--prefs", o.prefsPath,
                   "One preference store file for every key of the run (default: the build's progress store, "
                   "$XDG_DATA_HOME/convoy/prefs.sqlite3 for the campaign and progress-NAME.sqlite3 for others, "
                   "and the shared settings.sqlite3)");
    app.add_option("--pref", o.prefs,
                   "KEY=VALUE written to the store before the first frame: an int if it parses as one, "
                   "else a float, else a string; KEY=s:TEXT forces a string. Repeatable");
    app.add_option("--static", o.statics, "Class.field=VALUE: set a class-level value before the first frame. Repeatable");
    app.add_flag("--autopilot", o.autopilot, "Drive the player's vehicle through the active level");
    app.add_option("--assets", o.assets, "Asset folder (default: the one beside the build, or $CONVOY_ASSETS)");
    app.add_option("--seed", o.seed, "Seed of the engine's random numbers");
    app.add_option("--timeline", o.timeline, "Timeline file: JSON array of {\"at\", \"do\", ...} actions (docs/convoy-sim.md)");
    app.add_option("--ads", o.ads, "Ad network settings: a JSON file, or the JSON itself (docs/ads.md)");
    // Added after --static, so CLI11 stores --static's values first and this one appends to them.
    app.add_option("--controls", o.controls, "Player car controls: keyboard, or touch (touches and tilt)")
        ->check(CLI::IsMember({"keyboard", "touch"}))
        ->each([&o](const std::string& v) {
            // Only "touch" adds an entry; "keyboard" leaves the list as --static filled it. The
            // lambda holds a reference to o, which it uses during the parse.
            if (v == "touch") o.statics.push_back("VehicleControls.touch=true");
        });
}

// Builds a check that CLI11 runs on the option's text before converting it; an empty result means
// accepted, other text is the error shown.
CLI::Validator finite(Bound bound, const std::string& what) {
    std::string range = bound == Bound::Positive ? "a finite number of " + what + " above 0"
                                                 : "a finite number of " + what + ", 0 or more";
    // Both captures are copies, because the validator is kept by the option and runs after this
    // function has returned.
    return CLI::Validator(
        [bound, range](std::string& text) -> std::string {
            char* end = nullptr;
            double v = std::strtod(text.c_str(), &end);
            // The whole text must be used up, so "2s" fails at the "s". Empty text needs its own
            // test, since strtod then stops at the terminator too.
            bool number = !text.empty() && end && *end == '\0';
            // strtod also accepts "inf" and "nan", which isfinite turns away. "0" passes for the
            // nonnegative bound and fails for Positive.
            bool ok = number && std::isfinite(v) && (bound == Bound::Positive ? v > 0 : v >= 0);
            return ok ? std::string() : "expected " + range + ", got \"" + text + "\"";
        },
        bound == Bound::Positive ? "POSITIVE" : "NONNEGATIVE");
}

void addTraceOptions(CLI::App& app, TraceOptions& o) {
    app.add_option("--watch", o.watches,
                   "Report a target's active-in-hierarchy state when it resolves and at every change: an object "
                   "(/Path/To, tag:NAME, name:NAME) or a field that references one (/Obj:Class.field, "
                   "Class.field, Class.field[INDEX] for an element of a list). Repeatable");
    app.add_option("--value", o.values,
                   "Report a value when it resolves and at every change: a class-level value (Class.field), or a "
                   "field of a component (/Obj:Class.field, or Class.field for the first in the scene; "
                   "Class.field[INDEX] for an element of a list). Repeatable");
    app.add_option("--sample", o.sample, "Report the watched objects' world positions every SECONDS")
        ->check(finite(Bound::Positive));
    app.add_option("--trace", o.trace, "Write the trace to FILE ('-' for stdout), a line at a time as the run goes");
}

std::optional<int> parse(CLI::App& app, int argc, char** argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {  // --help, --version
        // Success derives from ParseError in CLI11, so this handler must stay ahead of the next
        // one, or --help would return 2.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // Called for the message it prints; its own status is dropped in favour of 2.
        app.exit(e);
        return 2;
    }
    return std::nullopt;
}

}  // namespace app
