// convoy-soak entry point: parses the command line and soaks the build's scenes.
#include <cstdio>
#include <exception>

#include <CLI/CLI.hpp>

#include "app/soak/Soak.h"

// soak::run reports setup errors itself and returns 2 for them; an exception that still gets out
// of it ends with 1, the same status as a failed scene.
int main(int argc, char** argv) {
    soak::Options o;
    CLI::App app{
        "convoy-soak: every scene of a build under seeded random input, headless.\n"
        "Fails on an error-level log line that is not a progress line, on a live heap that grows across\n"
        "reloads of a scene (read after --warmup-reloads and after the last of --reloads more), and\n"
        "(in the sanitizer build) on any sanitizer report.\n"
        "Exit status: 0 every scene passed, 1 a scene failed, 2 bad arguments.",
        "convoy-soak"};
    app.option_defaults()->always_capture_default();
    app.add_option("--build", o.build, "Build (scene list) to soak, from assets/builds/NAME.json")->required();
    app.add_option("--scene", o.scene, "Only this scene-list position (default: every scene)");
    app.add_option("--frames", o.frames, "Frames of random input per scene")->check(CLI::NonNegativeNumber);
    // With 0 the heap is first read before any reload has run, so caches that fill during the
    // first reloads count as growth.
    app.add_option("--warmup-reloads", o.warmupReloads, "Reloads of each scene before the heap is first read")
        ->check(CLI::Range(0, 100000));
    // At least 1 is needed: the first heap reading is taken when the loop reaches reload number
    // warmupReloads, which it never does with 0 more to go, and the growth per 1000 reloads
    // divides by this number. With 20 and 20, the reading comes after 20 of 40 reloads.
    app.add_option("--reloads", o.reloads, "Reloads of each scene from the heap's first reading to its last")
        ->check(CLI::Range(1, 100000));
    app.add_option("--reload-frames", o.reloadFrames, "Frames after each reload")->check(CLI::NonNegativeNumber);
    app.add_option("--seed", o.seed, "Seed of the random input and of the engine's random numbers");
    app.add_option("--max-growth-kb", o.maxGrowthKb, "Allowed growth of the live heap over --reloads (KiB)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--assets", o.assets, "Asset folder (default: the one beside the build, or $CONVOY_ASSETS)");
    app.add_option("--dt", o.dt, "Frame delta in seconds")->check(CLI::PositiveNumber);
    CLI11_PARSE(app, argc, argv);
    try {
        return soak::run(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "convoy-soak: internal error: %s\n", e.what());
        return 1;
    }
}
