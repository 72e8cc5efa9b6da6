// fuzz-timeline: arbitrary bytes as a convoy-sim timeline (a JSON array of actions).
//
// A damaged timeline must come back as an error message naming what is wrong; a timeline
// that parses must pass the press-binding check (or throw its ActionError) and describe
// each of its actions. A crash, a sanitizer report or a leak is a bug.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/shared/ActionPlayer.h"
#include "app/shared/Timeline.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::setStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto actions = app::parseTimeline(text, "fuzz.json", error);
    if (!actions) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    for (const auto& a : *actions) (void)a.describe();
    try {
        app::ActionPlayer::check(*actions);
    } catch (const app::ActionError&) {
    }
    return 0;
}
