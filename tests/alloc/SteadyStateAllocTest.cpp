// Real level scenes, loaded by the normal loader and run by the frame loop headless, make no
// heap allocation per frame once warmed up: a level waiting for its player allocates nothing
// at all; under the autopilot only the frames in which the level moves on (a squad boards, a
// window opens, more things come into play than ever before) may. This program replaces the global operator new
// (bench/AllocCounter.cpp) and so is built apart from convoy-tests. A failure names the
// frames that allocated; to see where, run it under gdb with `break convoyBenchSteadyAlloc`.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AllocCounter.h"
#include "app/shared/AppSetup.h"
#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/Routine.h"
#include "platform/core/World.h"
#include "platform/audio/Audio.h"
#include "platform/sdk/AdRuntime.h"

namespace {

struct Level {
    const char* what;
    const char* build;
    int scene;
    std::vector<std::string> statics;  // Class.field=VALUE, as convoy-sim's --static
    std::vector<std::string> prefs;    // KEY=VALUE, as --pref
    bool autopilot;  // driving: the level moves on, and the frames that move it may allocate
};

void PrintTo(const Level& l, std::ostream* os) { *os << l.what; }

class SteadyState : public ::testing::TestWithParam<Level> {
protected:
    SteadyState() {
        eng::Log::setStderr(false);
        eng::Registry::instance().resetClassValues();
    }
    ~SteadyState() override {
        sdk::AdRuntime::instance().detach();
        eng::Registry::instance().resetClassValues();
        eng::Log::setStderr(true);
    }
};

TEST_P(SteadyState, FramesAfterWarmUpAllocateNothing) {
    const Level& level = GetParam();
    if (!eng::Routine::promise_type::framesPooled())
        GTEST_SKIP() << "routine frames come from the heap in this build (AddressSanitizer), each resumed wait allocates";
    constexpr double kDt = 1.0 / 60;
    // Warm-up: past the levels' openings (the missions show their first window at 4 s).
    constexpr int kWarmUp = 360, kCounted = 600;
    if (level.autopilot) app::setStatic("Autopilot.enabled=true");
    for (auto& s : level.statics) app::setStatic(s);
    std::filesystem::path root = app::assetRoot("");
    eng::Build build = app::loadBuild(root, level.build, level.scene);
    eng::PrefStore prefs;
    for (auto& p : level.prefs) app::writePref(prefs, p);
    auto world = app::makeWorld(root, prefs, 1, build);
    // The recording device keeps the path of each clip the first time it plays (a window's
    // sound, say, several seconds in); a silent device stands in for it here.
    world->audio().setDevice(std::make_unique<eng::AudioDevice>());
    sdk::AdRuntime::instance().attach(*world);
    auto errors = world->loadSceneNow(level.scene);
    ASSERT_TRUE(errors.empty()) << errors.front();
    const int sceneAtStart = world->sceneIndex();

    for (int i = 0; i < kWarmUp; ++i) world->frame(kDt);
    std::vector<std::pair<int, std::uint64_t>> allocating;  // frame, allocations
    for (int i = 0; i < kCounted; ++i) {
        std::uint64_t before = bench::allocations();
        bench::steady(true);
        world->frame(kDt);
        bench::steady(false);
        if (std::uint64_t n = bench::allocations() - before) allocating.emplace_back(kWarmUp + i, n);
    }
    EXPECT_EQ(world->sceneIndex(), sceneAtStart) << "the counted frames are meant to stay in the level";
    std::string which;
    for (auto& [frame, n] : allocating) which += " " + std::to_string(frame) + ":" + std::to_string(n);
    // A level's events are a few dozen frames apart at the least; a per-frame allocation shows
    // in every frame.
    const std::size_t allowed = level.autopilot ? kCounted / 25 : 0;
    EXPECT_LE(allocating.size(), allowed) << allocating.size() << " of " << kCounted
                                          << " frames allocated (frame:allocations):" << which;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, SteadyState,
    ::testing::Values(Level{"CampaignLevel1", "campaign", 2, {"Level_Selection.isLevel_1=true"}, {}, false},
                      Level{"MissionsLevel1", "missions", 1, {}, {"count=0"}, false},
                      Level{"CampaignLevel1Autopilot", "campaign", 2, {"Level_Selection.isLevel_1=true"}, {}, true},
                      Level{"MissionsLevel1Autopilot", "missions", 1, {}, {"count=0"}, true}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
