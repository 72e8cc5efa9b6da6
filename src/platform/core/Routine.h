// Routine: delayed routines as C++20 coroutines.
//
//   eng::Routine Play_Level::PickArmy() {
//       soldier1->setActive(true);
//       co_await eng::seconds(1);     // scaled seconds; time scale 0 holds it
//       soldier2->setActive(true);
//       co_await eng::nextFrame();    // one frame
//   }
//   ...
//   startRoutine(PickArmy());         // runs at once up to the first wait
//
// A routine does nothing until a component starts it. The component's world then owns it:
// it resumes in the frame loop's routine phase and ends when it returns, when its owner is
// destroyed, when the owner's object stops being live (reactivation does not revive it) or
// when its scene is replaced. Disabling only the component does not end it.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace eng {

class Component;

struct WaitSeconds {
    double seconds;
};
struct WaitNextFrame {};

// Waits `s` scaled seconds: resumes in the first later frame whose scaled time reaches the
// time at the wait plus `s` (less 1 microsecond). A zero wait resumes in the next frame.
inline WaitSeconds seconds(double s) { return WaitSeconds{s}; }
// Waits until the next frame.
inline WaitNextFrame nextFrame() { return {}; }

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        Component* owner = nullptr;
        std::exception_ptr error;
        std::uint32_t objectEpoch = 0;  // the owner's object must stay live in this epoch
        std::uint32_t routineGen = 0;   // bumped by stopAllRoutines

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        // Routine frames come from recycled blocks (RoutinePool), so that a routine started
        // again and again, a cycle of steps say, allocates nothing once warmed up.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
        // Whether they do: not under AddressSanitizer, where each frame comes from the heap so
        // that a use after a routine's end is caught.
        static bool framesPooled();

        struct TimeAwaiter {
            double seconds;
            bool nextFrame;
            bool await_ready() const noexcept { return false; }
            void await_suspend(Handle h);
            void await_resume() const noexcept {}
        };
        TimeAwaiter await_transform(WaitSeconds w) { return {w.seconds, false}; }
        TimeAwaiter await_transform(WaitNextFrame) { return {0.0, true}; }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    explicit operator bool() const { return static_cast<bool>(h_); }
    Handle release() { return std::exchange(h_, {}); }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

}  // namespace eng
