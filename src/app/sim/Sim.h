// convoy-sim: the engine and the game's scenes, headless, at a fixed frame delta, driven by
// a timeline of inputs and printing a trace. The tool for tests, playtest bots, benchmarks
// and level designers. docs/convoy-sim.md describes the options, timeline and trace.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/shared/CommandLine.h"

namespace sim {

struct Options : app::CommonOptions, app::TraceOptions {
    double dt = 1.0 / 60.0;
    std::optional<double> seconds;
    std::optional<long long> frames;
    std::string screen = "1280x720";
    bool check = false;
    bool quiet = false;
    bool serve = false;           // --serve: the step protocol on standard input and output
    bool listObjects = false;     // --list-objects
    bool listComponents = false;  // --components: with --list-objects, each object's classes
    std::string replays;          // --replays DIR: keep level runs' best there, and show their ghosts
    std::string replay;           // --replay FILE: play a replay headless and check its completion
};

// Exit status: 0 on a completed run (or a passed check), 2 on bad arguments or bad input
// files, 1 on an internal failure.
int run(const Options& options);

}  // namespace sim
