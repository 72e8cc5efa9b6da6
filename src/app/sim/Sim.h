// convoy-sim: the engine and the game's scenes, headless, at a fixed frame delta, driven by
// a timeline of inputs and printing a trace. The tool for tests, playtest bots, benchmarks
// and level designers. docs/convoy-sim.md describes the options, timeline and trace.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sim {

struct Options {
    std::string build = "campaign";
    int scene = 0;
    std::string prefsPath;                                   // empty: the user's store
    std::vector<std::string> prefs;                          // KEY=VALUE, written before the first frame
    double dt = 1.0 / 60.0;
    std::optional<double> seconds;
    std::optional<long long> frames;
    std::string screen = "1280x720";
    std::vector<std::string> statics;                        // Class.field=VALUE
    std::string timeline;
    std::vector<std::string> watches;
    std::optional<double> sample;
    std::string trace;
    bool check = false;
    bool autopilot = false;
    bool quiet = false;
    std::string assets;                                      // empty: the default asset root
    unsigned long long seed = 1;
    std::string ads;                                         // ad network settings: a file, or inline JSON
};

// Exit status: 0 on a completed run (or a passed check), 2 on bad arguments or bad input
// files, 1 on an internal failure.
int run(const Options& options);

}  // namespace sim
