// fuzz-scene-loader: arbitrary bytes as a scene file.
//
// Each input is built into a fresh world whose asset root is the repository's assets/
// folder (templates and sounds resolve as in the game). A scene that builds is brought to
// life and run for a few frames; then the world goes. Errors in the file are expected and
// fine; a crash, a sanitizer report, a leak or a hang is a bug.
//
// Set CONVOY_FUZZ_LOG=1 to see the load errors and the engine's log lines (callback errors
// and the like), e.g. when replaying one input: fuzz-scene-loader some_input.json
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"

#ifndef CONVOY_DEFAULT_ASSET_DIR
#error "CONVOY_DEFAULT_ASSET_DIR comes with convoy_source_assets"
#endif

namespace {
constexpr int kFrames = 3;
bool gLog = false;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* log = std::getenv("CONVOY_FUZZ_LOG");
    gLog = log && *log && *log != '0';
    eng::Log::setStderr(gLog);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Class-level values outlive worlds; start every input from the same state.
    eng::Registry::instance().resetClassValues();
    const std::string text(reinterpret_cast<const char*>(data), size);

    eng::WorldConfig config;
    config.assetRoot = CONVOY_DEFAULT_ASSET_DIR;
    eng::World world(config);
    eng::SceneLoadResult result = eng::buildSceneText(world, text, "fuzz.json");
    if (result.errors.empty()) {
        for (auto* root : result.roots) world.activateTree(*root);
        for (int i = 0; i < kFrames; ++i) world.frame(1.0 / 60);
    } else {
        if (gLog)
            for (auto& e : result.errors) eng::Log::info("load error: " + e);
        if (!result.roots.empty()) std::abort();  // a scene with errors builds nothing
    }
    return 0;
}
