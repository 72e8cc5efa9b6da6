// Skid-mark benchmark: a full rebuild of the pooled skid-mark mesh with every one of the 1,024
// sections of the ring buffer in use (four wheels' interleaved trails, one section per wheel
// per physics step), and the heap traffic of the steady state, which should be none.
//
//   build/.../bin/convoy-bench-skid     (Google Benchmark flags apply)
//
// Counters: allocs_per_rebuild (heap allocations in the timed loop, per rebuild) and
// segments (quads drawn per rebuild).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/MeshData.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/Skidmarks.h"

#include "AllocCounter.h"

namespace {

// Fills the ring buffer with four wheels' trails going round a circle, each wheel chaining
// its own sections.
void fillRing(Skidmarks& marks, int sections) {
    int last[4] = {-1, -1, -1, -1};
    for (int n = 0; n < sections; ++n) {
        int w = n % 4;
        float a = 0.01f * static_cast<float>(n / 4);
        eng::Vec3 p(30 * std::cos(a) + 0.8f * static_cast<float>(w), 0, 30 * std::sin(a));
        last[w] = marks.AddSkidMark(p, eng::kVec3Up, 0.2f + 0.2f * static_cast<float>(w), last[w]);
    }
}

void BM_SkidmarksRebuild1024(benchmark::State& state) {
    eng::Log::setStderr(false);
    eng::World world;
    eng::GameObject& holder = world.createObject("Skidmarks");
    holder.addComponent<eng::MeshRenderer>();
    Skidmarks& marks = holder.addComponent<Skidmarks>();
    fillRing(marks, 1024 + 100);  // the buffer has turned past its start
    marks.rebuildMesh();          // the first rebuild sizes the buffers

    std::uint64_t before = bench::allocations();
    bench::steady(true);
    for (auto _ : state) {
        marks.rebuildMesh();
        benchmark::DoNotOptimize(marks.mesh()->vertices.data());
    }
    bench::steady(false);
    std::uint64_t allocs = bench::allocations() - before;
    state.counters["allocs_per_rebuild"] =
        benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
    state.counters["segments"] = static_cast<double>(marks.mesh()->indices.size() / 6);
}
BENCHMARK(BM_SkidmarksRebuild1024);

// Adding one section per wheel and rebuilding, as a frame with four sliding wheels does.
void BM_SkidmarksAddAndRebuild(benchmark::State& state) {
    eng::Log::setStderr(false);
    eng::World world;
    eng::GameObject& holder = world.createObject("Skidmarks");
    holder.addComponent<eng::MeshRenderer>();
    Skidmarks& marks = holder.addComponent<Skidmarks>();
    fillRing(marks, 1024 + 100);
    marks.rebuildMesh();

    int last[4] = {marks.markCount() - 4, marks.markCount() - 3, marks.markCount() - 2, marks.markCount() - 1};
    float a = 0;
    std::uint64_t before = bench::allocations();
    bench::steady(true);
    for (auto _ : state) {
        a += 0.01f;
        for (int w = 0; w < 4; ++w)
            last[w] = marks.AddSkidMark(eng::Vec3(30 * std::cos(a) + 0.8f * static_cast<float>(w), 0, 30 * std::sin(a)),
                                        eng::kVec3Up, 0.5f, last[w]);
        marks.rebuildMesh();
    }
    bench::steady(false);
    std::uint64_t allocs = bench::allocations() - before;
    state.counters["allocs_per_rebuild"] =
        benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SkidmarksAddAndRebuild);

}  // namespace

BENCHMARK_MAIN();
