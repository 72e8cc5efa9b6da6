// fuzz-ad-settings: arbitrary bytes as the ad networks' settings (convoy-sim --ads).
//
// A damaged file must come back as an error message; settings that parse must be accepted
// by the ad runtime attached to a fresh world, which then runs a few frames with the ad
// events advancing. A crash, a sanitizer report, a leak or a hang is a bug.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/sdk/AdRuntime.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::setStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto settings = sdk::AdSettings::fromText(text, error);
    if (!settings) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    eng::WorldConfig config;
    config.assetRoot = CONVOY_DEFAULT_ASSET_DIR;
    eng::World world(config);
    sdk::AdRuntime& ads = sdk::AdRuntime::instance();
    ads.attach(world, std::move(*settings));
    for (int i = 0; i < 3; ++i) {
        world.frame(1.0 / 60);
        ads.advance(1.0 / 60);
    }
    ads.detach();
    return 0;
}
