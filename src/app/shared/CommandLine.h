// CommandLine: the options convoy and convoy-sim share, with the same names, texts and
// meanings, and the parse step with the programs' exit statuses (help 0, bad arguments 2).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace app {

struct CommonOptions {
    std::string build = "campaign";
    int scene = 0;
    std::string prefsPath;              // empty: the user's stores (the build's progress, the shared settings)
    std::vector<std::string> prefs;     // KEY=VALUE, written before the first frame
    std::vector<std::string> statics;   // Class.field=VALUE
    std::string assets;                 // empty: the default asset root
    bool autopilot = false;
    unsigned long long seed = 1;
    std::string timeline;               // scripted inputs (docs/convoy-sim.md)
    std::string ads;                    // ad network settings: a file, or inline JSON
    // "keyboard" or "touch". "touch" also adds VehicleControls.touch=true to `statics`, so
    // player cars swap their keyboard wheel scripts for touch ones (src/vehicle/VehicleControls.h).
    std::string controls = "keyboard";
};

// Adds --build, --scene, --prefs, --pref, --static, --autopilot, --assets, --seed, --ads and --controls.
void addCommonOptions(CLI::App& app, CommonOptions& o);

// Parses the command line. Returns the status to exit with (after --help: 0; on a bad
// argument, with CLI11's message printed: 2), or nothing when the program should go on.
std::optional<int> parse(CLI::App& app, int argc, char** argv);

}  // namespace app
