// RoutinePool: the memory of routine frames. Freed frames are kept on free lists by size
// (in steps of 64 bytes, up to 4 KiB; larger ones go to the heap) and handed out again, so
// routines started in the steady state do not touch the heap. Under AddressSanitizer frames
// go straight to the heap, so that a use after the end of a routine is still caught.
#include "platform/core/Routine.h"

#include <mutex>
#include <new>

namespace eng {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

class RoutinePool {
public:
    static constexpr std::size_t kStep = 64, kLargest = 4096;

    void* take(std::size_t size) {
        std::size_t bucket = bucketOf(size);
        {
            std::lock_guard lock(mutex_);
            if (Block* b = free_[bucket]) {
                free_[bucket] = b->next;
                return b;
            }
        }
        return ::operator new((bucket + 1) * kStep);
    }
    void give(void* p, std::size_t size) {
        std::size_t bucket = bucketOf(size);
        std::lock_guard lock(mutex_);
        auto* b = static_cast<Block*>(p);
        b->next = free_[bucket];
        free_[bucket] = b;
    }
    static bool pooled(std::size_t size) { return kPooled && size <= kLargest; }

private:
    struct Block {
        Block* next;
    };
    static std::size_t bucketOf(std::size_t size) { return size == 0 ? 0 : (size + kStep - 1) / kStep - 1; }

    std::mutex mutex_;
    Block* free_[kLargest / kStep] = {};
};

// Never destroyed: frames may be freed by worlds that outlive static destruction.
RoutinePool& pool() {
    static RoutinePool* p = new RoutinePool;
    return *p;
}

}  // namespace

bool Routine::promise_type::framesPooled() { return kPooled; }

void* Routine::promise_type::operator new(std::size_t size) {
    if (!RoutinePool::pooled(size)) return ::operator new(size);
    return pool().take(size);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!RoutinePool::pooled(size)) {
        ::operator delete(p);
        return;
    }
    pool().give(p, size);
}

}  // namespace eng
