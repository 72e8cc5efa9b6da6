/*
 * Sends the replaced forms of operator new through one helper, which bumps a process-wide counter,
 * reports the size to the breakpoint function while the steady flag is up, and then takes the
 * memory from malloc or posix_memalign. The throwing forms turn a null result into std::bad_alloc;
 * the nothrow forms hand it back. Memory from both sources is released with free, so the delete
 * forms can ignore size and alignment. The counter is not reset, so callers compare two readings.
 */
#include "AllocCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> gAllocs{0};
std::atomic<bool> gSteady{false};  // true while a timed frame loop runs
}  // namespace

// A breakpoint target: reached for every allocation made while gSteady is set.
extern "C" __attribute__((noinline)) void convoyBenchSteadyAlloc(std::size_t size) {
    asm volatile("" : : "r"(size) : "memory");  // kept, and not folded away
}

namespace {
void* countedAlloc(std::size_t size, std::size_t align = 0) {
    // Counted before the attempt, so a request that fails is included.
    gAllocs.fetch_add(1, std::memory_order_relaxed);
    if (gSteady.load(std::memory_order_relaxed)) convoyBenchSteadyAlloc(size);
    // malloc(0) may return null, which the throwing forms would report as out of memory.
    if (size == 0) size = 1;
    void* p = nullptr;
    // malloc already aligns for max_align_t, so only stricter requests need posix_memalign; the
    // default of 0 takes the malloc path.
    if (align > alignof(std::max_align_t)) {
        // Failure comes back as an error code and p may then hold anything, so null is put back
        // for the callers' test.
        if (posix_memalign(&p, align, size) != 0) p = nullptr;
    } else {
        p = std::malloc(size);
    }
    return p;
}
}  // namespace

void* operator new(std::size_t n) {
    if (void* p = countedAlloc(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = countedAlloc(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, std::align_val_t a) {
    if (void* p = countedAlloc(n, static_cast<std::size_t>(a))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
    if (void* p = countedAlloc(n, static_cast<std::size_t>(a))) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return countedAlloc(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return countedAlloc(n); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return countedAlloc(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return countedAlloc(n, static_cast<std::size_t>(a));
}
// GCC pairs the replaced new/delete inlined into this file and takes malloc/free for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }


std::uint64_t bench::allocations() { return gAllocs.load(std::memory_order_relaxed); }
void bench::steady(bool on) { gSteady.store(on, std::memory_order_relaxed); }
