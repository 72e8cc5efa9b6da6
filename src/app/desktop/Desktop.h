// The desktop game's run: window, devices, the frame loop, screenshots and the benchmark.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/shared/CommandLine.h"

namespace desktop {

struct Options : app::CommonOptions, app::TraceOptions {
    std::optional<double> seconds;   // the run's length in unscaled seconds; none: until the window closes
    bool fullscreen = false;         // full screen for this run, whatever the stored choice
    int width = 0, height = 0;       // --size: the window's size; 0: 1280x720 fitted to the screen
    std::string screenshot;          // write a PNG after `frames` frames and exit
    long long frames = 1;
    std::optional<double> bench;     // seconds; prints fps and frame times, then exits
    std::vector<double> adsShowAt;   // unscaled seconds at which the ad manager shows sequence 0
    bool showAds = false;            // draw the stand-in ads (else they show undrawn; AdOverlay.h)
    std::string quality;             // "low", "medium" or "high"; empty: the stored choice
    bool noBatching = false;         // draw every renderer on its own (comparisons, diagnosis)
    bool shadowsEverywhere = false;  // look the shadow map up on every pixel (comparisons, diagnosis)
    bool reload = false;             // live reload for this run, whatever the stored setting (app/shared/LiveReload.h)
    std::string replay;              // --replay FILE: watch a kept run (docs/replays.md)
    double replaySpeed = 1;          // --replay-speed: 0.5, 1, 2 or 4 at the start
};

// Exit status: 0 after a normal quit (or --seconds, --bench, the screenshot), 2 without a
// display or with bad arguments or input files, 1 on an internal failure.
int run(const Options& options);

}  // namespace desktop
