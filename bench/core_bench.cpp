// Benchmarks of the engine core.
//
//   BM_FrameLoop         1,000 objects with one onFrame component each: time per callback
//   BM_WaitingRoutines   10,000 routines parked on a long wait: cost of a frame
//   BM_WakingRoutines    1,000 routines resumed every frame: time per resume
//   BM_SceneLoad         a generated scene file built and activated: time per object
//   BM_LevelHud          a real rally stage's frame with the HUD's minimap and target marker
//                        on (1) or off (0): the difference is what they cost, and
//                        gui_commands what they add to the GUI's draw list
//
// The frame benchmarks also count heap allocations made while the timed frames run
// (allocs_per_frame); the steady state should make none. This binary replaces the global
// operator new to count them. To see where a steady-state allocation comes from, run under
// gdb with `break convoyBenchSteadyAlloc` and take a backtrace: the function is only called
// for allocations made inside a timed frame loop.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/core/PrefStore.h"
#include "platform/audio/Audio.h"
#include "platform/gui/GuiSystem.h"
#include "app/shared/AppSetup.h"

#include "AllocCounter.h"

// [SECTION] Test components

// Counts its frames.
class BenchTicker : public eng::Component {
    CONVOY_COMPONENT(BenchTicker)
public:
    std::uint64_t ticks = 0;

private:
    void onFrame() override { ++ticks; }
};
CONVOY_REGISTER(BenchTicker) {}

// Starts `routines` routines that wait a very long time, again and again.
class BenchSleeper : public eng::Component {
    CONVOY_COMPONENT(BenchSleeper)
public:
    int routines = 1;
    std::uint64_t wakes = 0;

private:
    void onStart() override {
        for (int i = 0; i < routines; ++i) startRoutine(sleep());
    }
    eng::Routine sleep() {
        for (;;) {
            co_await eng::seconds(1000);
            ++wakes;
        }
    }
};
CONVOY_REGISTER(BenchSleeper) {}

// Starts `routines` routines that wake every frame.
class BenchWaker : public eng::Component {
    CONVOY_COMPONENT(BenchWaker)
public:
    int routines = 1;
    std::uint64_t wakes = 0;

private:
    void onStart() override {
        for (int i = 0; i < routines; ++i) startRoutine(spin());
    }
    eng::Routine spin() {
        for (;;) {
            co_await eng::nextFrame();
            ++wakes;
        }
    }
};
CONVOY_REGISTER(BenchWaker) {}

// A component with a few scene-settable fields, one of them a reference.
class BenchCargo : public eng::Component {
    CONVOY_COMPONENT(BenchCargo)
public:
    float weight = 0;
    int lane = 0;
    std::string label;
    eng::Vec3 offset{0, 0, 0};
    eng::Ref<eng::GameObject> next;
};
CONVOY_REGISTER(BenchCargo) {
    c.field("weight", &BenchCargo::weight);
    c.field("lane", &BenchCargo::lane);
    c.field("label", &BenchCargo::label);
    c.field("offset", &BenchCargo::offset);
    c.field("next", &BenchCargo::next);
}

// [SECTION] Helpers

namespace {

constexpr double kFrameDelta = 1.0 / 60;
constexpr int kWarmupFrames = 120;

struct QuietLog {
    QuietLog() { eng::Log::setStderr(false); }
    ~QuietLog() { eng::Log::setStderr(true); }
};

// Runs the timed frames, counting the allocations they make.
void timedFrames(benchmark::State& state, eng::World& world) {
    for (int i = 0; i < kWarmupFrames; ++i) world.frame(kFrameDelta);
    std::uint64_t before = bench::allocations();
    bench::steady(true);
    for (auto _ : state) world.frame(kFrameDelta);
    bench::steady(false);
    std::uint64_t allocs = bench::allocations() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
}

// Per-item time: shown as seconds per item (ns per callback, per resume, ...).
benchmark::Counter perItem(benchmark::State& state, std::int64_t itemsPerIteration) {
    return benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(itemsPerIteration),
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

// [SECTION] Benchmarks

static void BM_FrameLoop(benchmark::State& state) {
    QuietLog quiet;
    const int n = static_cast<int>(state.range(0));
    eng::World world;
    std::vector<BenchTicker*> tickers;
    for (int i = 0; i < n; ++i) tickers.push_back(&world.createObject(fmt::format("Ticker_{}", i)).addComponent<BenchTicker>());
    timedFrames(state, world);
    if (tickers.front()->ticks != kWarmupFrames + static_cast<std::uint64_t>(state.iterations()))
        state.SkipWithError("onFrame was not called once per frame");
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["per_callback"] = perItem(state, n);
}
BENCHMARK(BM_FrameLoop)->Arg(1000);

// The frame loop with nothing in it: the fixed cost under the per-callback figures.
static void BM_EmptyFrame(benchmark::State& state) {
    QuietLog quiet;
    eng::World world;
    timedFrames(state, world);
}
BENCHMARK(BM_EmptyFrame);

static void BM_WaitingRoutines(benchmark::State& state) {
    QuietLog quiet;
    const int total = static_cast<int>(state.range(0));
    const int perObject = 10;
    eng::World world;
    std::vector<BenchSleeper*> sleepers;
    for (int i = 0; i < total / perObject; ++i) {
        auto& s = world.createObject(fmt::format("Sleeper_{}", i)).addComponent<BenchSleeper>();
        s.routines = perObject;
        sleepers.push_back(&s);
    }
    timedFrames(state, world);
    if (sleepers.front()->wakes != 0) state.SkipWithError("a long wait ended early");
    state.counters["per_routine"] = perItem(state, total);
}
BENCHMARK(BM_WaitingRoutines)->Arg(10000);

static void BM_WakingRoutines(benchmark::State& state) {
    QuietLog quiet;
    const int total = static_cast<int>(state.range(0));
    const int perObject = 10;
    eng::World world;
    std::vector<BenchWaker*> wakers;
    for (int i = 0; i < total / perObject; ++i) {
        auto& w = world.createObject(fmt::format("Waker_{}", i)).addComponent<BenchWaker>();
        w.routines = perObject;
        wakers.push_back(&w);
    }
    timedFrames(state, world);
    if (wakers.front()->wakes < static_cast<std::uint64_t>(state.iterations()) * perObject)
        state.SkipWithError("a routine missed a frame");
    state.SetItemsProcessed(state.iterations() * total);
    state.counters["per_resume"] = perItem(state, total);
}
BENCHMARK(BM_WakingRoutines)->Arg(1000);

namespace {
// A scene of `n` root objects, each with a transform and a BenchCargo that refers to the next one.
std::string cargoScene(int n) {
    std::string s = "{\n  \"name\": \"bench cargo\",\n  \"objects\": [\n";
    for (int i = 0; i < n; ++i) {
        s += fmt::format(
            "    {{\"name\": \"Cargo_{0}\", \"position\": [{0}, 0, {1}], \"rotation\": [0, {2}, 0], \"scale\": [1, 1, 2],\n"
            "     \"components\": [{{\"type\": \"BenchCargo\", \"fields\": {{\"weight\": {3}, \"lane\": {4}, "
            "\"label\": \"crate {0}\", \"offset\": [0, 1.5, 0], \"next\": \"/Cargo_{5}\"}}}}]}}{6}\n",
            i, i * 4, (i * 7) % 360, 10.0 + i * 0.25, i % 4, (i + 1) % n, i + 1 < n ? "," : "");
    }
    s += "  ]\n}\n";
    return s;
}
}  // namespace

static void BM_SceneLoad(benchmark::State& state) {
    QuietLog quiet;
    const int n = static_cast<int>(state.range(0));
    const std::string text = cargoScene(n);
    eng::World world;
    for (auto _ : state) {
        eng::SceneLoadResult r = eng::buildSceneText(world, text, "bench.json");
        if (!r.errors.empty()) {
            state.SkipWithError(r.errors.front().c_str());
            break;
        }
        for (auto* root : r.roots) world.activateTree(*root);
        // Discarding is not part of the figure.
        state.PauseTiming();
        for (auto* root : r.roots) world.destroy(*root);
        world.frame(kFrameDelta);  // the destruction point removes them
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["per_object"] = perItem(state, n);
    state.counters["scene_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_SceneLoad)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// The rally's last stage with its car standing at the start (so the physics stays cheap and
// alike in both runs), the navigation HUD on or off by the player's settings.
static void BM_LevelHud(benchmark::State& state) {
    QuietLog quiet;
    const bool on = state.range(0) == 1;
    std::filesystem::path root = app::assetRoot("");
    eng::Build build = app::loadBuild(root, "rally", 10);
    eng::PrefStore prefs;
    prefs.setInt("minimap", on ? 1 : 0);
    prefs.setInt("targetMarker", on ? 1 : 0);
    auto world = app::makeWorld(root, prefs, 1, build);
    world->audio().setDevice(std::make_unique<eng::AudioDevice>());
    auto errors = world->loadSceneNow(10);
    if (!errors.empty()) {
        state.SkipWithError(errors.front().c_str());
        return;
    }
    for (int i = 0; i < 120; ++i) world->frame(kFrameDelta);
    for (auto _ : state) world->frame(kFrameDelta);
    if (world->time().timeScale == 0) state.SkipWithError("the stage froze: the figure would leave the HUD out");
    eng::GuiSystem* gui = eng::GuiSystem::of(*world);
    state.counters["gui_commands"] = gui ? static_cast<double>(gui->drawList().commands.size()) : 0;
}
// A fixed count of frames: the stage's clocks run out (and a window freezes it) after 120 s.
BENCHMARK(BM_LevelHud)->Arg(0)->Arg(1)->Iterations(1500)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
