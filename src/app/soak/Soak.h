// Soak: runs scenes of a build for many frames of seeded random input (axes, buttons, keys,
// tilt, touches, clicks, presses on the active widgets, the back key, the app paused and
// resumed, the ad on screen closed) and follows the scene changes the presses make. It
// reports every error-level log line that is not a progress line of the game, then reloads
// the scene many times and compares the live heap after the warm-up reloads with the live
// heap after the last reload.
// The same build, scene, seed and frame count replay the same run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace soak {

struct Options {
    std::string build;
    std::optional<int> scene;    // every scene of the build when unset
    long long frames = 2000;     // random-input frames per scene
    int warmupReloads = 20;      // reloads before the heap's first reading
    int reloads = 20;            // reloads from the first reading to the last
    int reloadFrames = 30;       // frames after each reload
    std::uint64_t seed = 1;
    long long maxGrowthKb = 4096;  // allowed growth of the live heap over `reloads`
    std::string assets;
    double dt = 1.0 / 60.0;
};

// 0 when every scene passed; 1 when one failed (the report says which, with its seed);
// 2 on bad arguments (unknown build or scene).
int run(const Options& options);

}  // namespace soak
