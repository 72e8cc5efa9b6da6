// AllocCounter: counts heap allocations in a benchmark binary (and in the steady-state
// allocation test, tests/alloc/, which links it into a program of its own).
//
// Linking AllocCounter.cpp replaces the global operator new and delete. allocations() is the
// running count; while steady(true) is set, every allocation also calls
// convoyBenchSteadyAlloc, a breakpoint target: run the benchmark under gdb with
// `break convoyBenchSteadyAlloc` and take a backtrace to see where a steady-state
// allocation comes from.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bench {

// Heap allocations made so far by this process.
std::uint64_t allocations();
// Marks the timed part of a benchmark (steady state).
void steady(bool on);

}  // namespace bench

extern "C" void convoyBenchSteadyAlloc(std::size_t size);
