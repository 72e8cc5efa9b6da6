// Bench: convoy-sim --bench, the speed of the headless engine on the games' own levels.
//
// Each level of the chosen builds runs in a fresh world, under the autopilot, at the run's
// frame delta, without a trace, until its end window opens (complete or failed) or its time
// allowance runs out. For every level it prints the simulated seconds, the frames, the CPU
// seconds the loading and the frames took and the ratio of simulated time to CPU time, as a
// Markdown table; a last line gives the lowest ratio.
#pragma once

#include <string>
#include <vector>

namespace sim {

struct BenchOptions {
    std::vector<std::string> builds;  // empty: every game build
    double dt = 1.0 / 60.0;
    unsigned long long seed = 1;
    std::string assets;               // empty: the default asset root
};

// The builds --bench knows the levels of, in the order it runs them.
const std::vector<std::string>& benchBuilds();

// Runs the levels and prints the table. Exit status: 0, or 2 for an unknown build.
int runBench(const BenchOptions& options);

}  // namespace sim
