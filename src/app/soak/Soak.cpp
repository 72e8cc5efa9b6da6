#include "app/soak/Soak.h"

#include <malloc.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <random>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "app/shared/AppSetup.h"
#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/Widget.h"
#include "platform/sdk/AdRuntime.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with this macro, Clang through __has_feature. That test sits in a
// nested #if because a preprocessor without __has_feature could not parse the call.
#define CONVOY_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CONVOY_SOAK_ASAN 1
#endif
#endif
#ifdef CONVOY_SOAK_ASAN
// From the sanitizer runtime (its header does not come with every compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace soak {

namespace {

// [SECTION] Memory

// Resident size of this process in KiB (reported only: the allocator's arenas and the pages it
// keeps make it too noisy to check).
long long residentKb() {
    // The first two numbers in statm are the total and the resident size, both in pages. If the
    // file cannot be read, the result is 0.
    std::ifstream in("/proc/self/statm");
    long long pages = 0, resident = 0;
    in >> pages >> resident;
    // With 4096-byte pages the factor is 4, so 500 resident pages give 2000 KiB.
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Heap bytes in use: what the program holds, whatever the allocator keeps for later. The
// allocator's own count of live bytes: under AddressSanitizer its runtime's (freed blocks in
// its quarantine are not counted), otherwise the C library's, arenas and mapped blocks together
// (a large array lives in a mapping of its own).
long long heapBytes() {
#ifdef CONVOY_SOAK_ASAN
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    struct mallinfo2 m = mallinfo2();
    return static_cast<long long>(m.uordblks + m.hblkhd);
#endif
}

// Selects which pair of readings is judged and printed: heap under the sanitizer, resident size
// otherwise.
bool underAsan() {
#ifdef CONVOY_SOAK_ASAN
    return true;
#else
    return false;
#endif
}

// [SECTION] Log lines

// The game's progress lines, logged at error level by design.
bool isProgressLine(std::string_view text) {
    // Matches at the start of the line only; the same words later in an error line do not excuse
    // it.
    return text.starts_with("After Player: ") || text.starts_with("Before Set: ");
}

// [SECTION] Random input

constexpr std::array kAxes{"Horizontal", "Vertical"};
// Entries are picked by index, so reordering or extending this list or the one above changes what
// a given seed replays.
constexpr std::array kButtons{"Vertical", "Jump", "Fire1", "Submit", "Cancel", "Horizontal"};

// All choices come from one generator, so adding, removing or moving a draw changes all the input
// after it for the same seed. Many draws also depend on the state of the world, so a replay needs
// the same world as well as the same seed.
class Monkey {
public:
    explicit Monkey(std::uint64_t seed) : rng_(seed) {}

    // Inputs for the coming frame.
    void before(eng::World& w);
    // Lets go of what was pressed for one frame only.
    void after(eng::World& w);

    long long presses = 0;

private:
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
    // Gives 0 to n - 1. n must be at least 1, since the distribution needs a range that is not
    // empty.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    eng::Vec2 anyPoint(eng::World& w) { return {uniform(0, w.screenSize().x), uniform(0, w.screenSize().y)}; }

    std::mt19937_64 rng_;
    // Set by before when it presses something for one frame, and cleared by after when it lets go.
    bool releasePointer_ = false, releaseBack_ = false;
    bool fingerDown_ = false;
    // The last position reported for the finger; moves start from it and the touch ends at it.
    eng::Vec2 finger_{0, 0};
    int pausedFrames_ = 0;  // frames left of an app pause this soak began
};

void Monkey::before(eng::World& w) {
    eng::Input& in = w.input();
    sdk::AdRuntime& ads = sdk::AdRuntime::instance();
    // A count of 1 set in one frame ends the pause at the start of the next. If an ad is showing
    // when the count runs out, the world is left as it is.
    if (pausedFrames_ > 0 && --pausedFrames_ == 0 && !ads.showing()) w.setSuspended(false);
    // About one frame in ten changes an axis; a fifth of those changes centre it, so that the
    // vehicle input also returns to rest.
    if (chance(0.10)) in.setAxis(kAxes[below(kAxes.size())], chance(0.2) ? 0.0f : uniform(-1, 1));
    if (chance(0.05)) in.setButton(kButtons[below(kButtons.size())], chance(0.5));
    // Skips key 0 and Count itself: if Count were 10, below(9) gives 0 to 8 and the key is 1 to 9.
    if (chance(0.05)) in.setKey(static_cast<eng::Key>(1 + below(static_cast<int>(eng::Key::Count) - 1)), chance(0.5));
    if (chance(0.03)) in.setAcceleration({uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)});
    // A single finger, number 0, goes through a well-formed sequence: Began first, then any number
    // of Moved or Stationary, then Ended or Canceled. In frames where this block does not run, no
    // new phase is sent.
    if (chance(0.06)) {
        if (!fingerDown_) {
            finger_ = anyPoint(w);
            in.setTouch(0, eng::TouchPhase::Began, finger_);
            fingerDown_ = true;
        } else if (chance(0.3)) {
            in.setTouch(0, chance(0.9) ? eng::TouchPhase::Ended : eng::TouchPhase::Canceled, finger_);
            fingerDown_ = false;
        } else {
            bool move = chance(0.7);
            // The step is up to 40 pixels each way and is not clamped, so a drag can leave the
            // screen.
            if (move) finger_ += eng::Vec2(uniform(-40, 40), uniform(-40, 40));
            in.setTouch(0, move ? eng::TouchPhase::Moved : eng::TouchPhase::Stationary, finger_);
        }
    }
    if (!releasePointer_) {
        if (chance(0.08)) {
            // A press on one of the widgets that could take it; hit-testing decides who does.
            std::vector<eng::Widget*> live;
            // Disabled widgets and those on objects that are not live are left out. The list is
            // built anew for each press, since the scene may have changed in between.
            for (auto* wd : w.findComponents<eng::Widget>())
                if (wd->enabled() && wd->gameObject().isLive()) live.push_back(wd);
            if (!live.empty()) {
                eng::Rect r = live[below(live.size())]->screenRect();
                in.setPointer({r.x + r.width / 2, r.y + r.height / 2}, true);
                releasePointer_ = true;
                // Counts presses aimed at widgets; the clicks at random points below are not
                // included.
                ++presses;
            }
        } else if (chance(0.02)) {
            in.setPointer(anyPoint(w), true);
            releasePointer_ = true;
        }
    }
    if (!releaseBack_ && chance(0.01)) {
        in.setKey(eng::Key::Escape, true);
        releaseBack_ = true;
    }
    // Starts a pause of 1 to 60 frames, but not on top of one that is already there, whoever began
    // it.
    if (pausedFrames_ == 0 && !w.suspended() && chance(0.005)) {
        w.setSuspended(true);
        pausedFrames_ = 1 + below(60);
    }
    // At 5% a frame an ad stays up for about 20 frames on average, which leaves time for other
    // input to arrive while it shows.
    if (ads.showing() && chance(0.05)) ads.closeShowing();
}

// Runs after the frame so that the world sees each press for one whole frame. The pointer is
// released where it is, making the press a click and not a drag.
void Monkey::after(eng::World& w) {
    eng::Input& in = w.input();
    if (releasePointer_) {
        in.setPointer(in.pointerPosition(), false);
        releasePointer_ = false;
    }
    if (releaseBack_) {
        in.setKey(eng::Key::Escape, false);
        releaseBack_ = false;
    }
}

// [SECTION] One scene

struct SceneResult {
    bool ok = true;
    long long presses = 0, sceneChanges = 0, quits = 0;
    long long heapFirst = 0, heapLast = 0;  // bytes, after the warm-up and after the last reload
    long long rssFirst = 0, rssLast = 0;    // KiB
};

// Soaks one scene and is meant for a single run call. It keeps references to the options, root and
// build, which must outlive it.
class SceneSoak {
public:
    SceneSoak(const Options& o, const std::filesystem::path& root, const eng::Build& build, int index)
        : o_(o), root_(root), build_(build), index_(index) {}
    SceneResult run();

private:
    void open();
    void close();
    bool frame();  // false when the world asked to quit
    void fail(const std::string& what);

    const Options& o_;
    const std::filesystem::path& root_;
    const eng::Build& build_;
    int index_;
    // Declared before the world, which is built with a reference to this store, so that the world
    // is destroyed first.
    std::unique_ptr<eng::PrefStore> prefs_;
    std::unique_ptr<eng::World> world_;
    // Counts on through restarts and reloads, so a frame number in a failure message can exceed
    // the --frames value.
    long long frame_ = 0;
    SceneResult r_;
};

void SceneSoak::fail(const std::string& what) {
    r_.ok = false;
    std::fprintf(stderr,
                 "convoy-soak: %s scene %d frame %lld: %s (replay: convoy-soak --build %s --scene %d --seed %llu "
                 "--frames %lld --warmup-reloads %d --reloads %d --reload-frames %d --max-growth-kb %lld)\n",
                 build_.name.c_str(), index_, frame_, what.c_str(), build_.name.c_str(), index_,
                 static_cast<unsigned long long>(o_.seed), o_.frames, o_.warmupReloads, o_.reloads, o_.reloadFrames,
                 o_.maxGrowthKb);
}

// Also serves as a restart: it closes the current world, if there is one, before building the next
// with empty class-level leftovers and a new preference store.
void SceneSoak::open() {
    close();
    // Class-level values outlive worlds (a singleton's handle among them); a new world starts
    // from the game's own values, as a new process would.
    eng::Registry::instance().resetClassValues();
    prefs_ = std::make_unique<eng::PrefStore>();
    world_ = app::makeWorld(root_, *prefs_, o_.seed, build_);
    world_->setScreenSize(eng::Vec2(1280, 720));
    // Set on each new world, so the count carries on after a quit.
    world_->onSceneLoaded = [this](int, const std::string&) { ++r_.sceneChanges; };
    sdk::AdRuntime::instance().attach(*world_);
    auto errors = world_->loadSceneNow(index_);
    for (auto& e : errors) fail("load error: " + e);
}

// Does nothing before the first open. The ad runtime lets go of the world before it is destroyed,
// and the preferences go last.
void SceneSoak::close() {
    if (!world_) return;
    sdk::AdRuntime::instance().detach();
    world_.reset();
    prefs_.reset();
}

// The world and the ad runtime advance by the same delta, one after the other. The frame is
// counted even when it ends in a quit request.
bool SceneSoak::frame() {
    eng::World& w = *world_;
    w.frame(o_.dt);
    sdk::AdRuntime::instance().advance(o_.dt);
    ++frame_;
    return !w.quitRequested();
}

SceneResult SceneSoak::run() {
    int sink = eng::Log::addSink([this](eng::LogLevel level, std::string_view text) {
        if (level == eng::LogLevel::Error && !isProgressLine(text)) fail(fmt::format("error line \"{}\"", text));
    });
    Monkey monkey(o_.seed * 1000003u + static_cast<std::uint64_t>(index_));
    open();
    for (long long n = 0; n < o_.frames && r_.ok; ++n) {
        monkey.before(*world_);
        bool alive = frame();
        monkey.after(*world_);
        if (!alive) {  // a Quit button: start the scene over in a new world
            ++r_.quits;
            open();
        }
    }
    r_.presses = monkey.presses;
    // The same scene, loaded again and again without input: what one load leaves behind
    // must not pile up. The first reloads warm up (caches filling, pools and lists reaching
    // their working size); the heap is read after them and after the last reload, both times
    // at the same point of a reload's cycle (after its frames).
    if (world_->suspended() && !sdk::AdRuntime::instance().showing()) world_->setSuspended(false);
    const int total = o_.warmupReloads + o_.reloads;
    for (int k = 0; k < total && r_.ok; ++k) {
        if (k == o_.warmupReloads) {
            r_.heapFirst = heapBytes();
            r_.rssFirst = residentKb();
        }
        auto errors = world_->loadSceneNow(index_);
        for (auto& e : errors) fail("reload error: " + e);
        for (int f = 0; f < o_.reloadFrames; ++f)
            if (!frame()) {
                ++r_.quits;
                open();
            }
    }
    r_.heapLast = heapBytes();
    r_.rssLast = residentKb();
    const double growthKb = static_cast<double>(r_.heapLast - r_.heapFirst) / 1024.0;
    if (r_.ok && growthKb > static_cast<double>(o_.maxGrowthKb))
        fail(fmt::format("the heap grew by {:.1f} KiB over {} reloads, {:.1f} KiB per 1000 (limit {} KiB; {:.1f} -> {:.1f} KiB)",
                         growthKb, o_.reloads, growthKb * 1000.0 / o_.reloads, o_.maxGrowthKb,
                         r_.heapFirst / 1024.0, r_.heapLast / 1024.0));
    close();
    eng::Log::removeSink(sink);
    return r_;
}

}  // namespace

// [SECTION] The run

int run(const Options& o) {
    eng::Log::setStderr(false);
    std::filesystem::path root;
    eng::Build build;
    try {
        root = app::assetRoot(o.assets);
        std::vector<std::string> errors;
        build = eng::Build::load(root, o.build, errors);
        if (!errors.empty()) throw app::SetupError(fmt::format("--build {}: {}", o.build, errors.front()));
        if (build.scenes.empty()) throw app::SetupError(fmt::format("--build {}: no scenes", o.build));
        if (o.scene && !build.find(*o.scene))
            throw app::SetupError(fmt::format("--scene {}: not a position of build {}", *o.scene, o.build));
    } catch (const app::SetupError& e) {
        std::fprintf(stderr, "convoy-soak: %s\n", e.what());
        return 2;
    }
    std::printf("soak %s: seed %llu, %lld frames per scene, %d reloads after %d to warm up (%s heap)\n", o.build.c_str(),
                static_cast<unsigned long long>(o.seed), o.frames, o.reloads, o.warmupReloads,
                underAsan() ? "sanitizer" : "C library");
    int failed = 0;
    for (const auto& s : build.scenes) {
        if (o.scene && s.index != *o.scene) continue;
        SceneResult r = SceneSoak(o, root, build, s.index).run();
        const double growthKb = static_cast<double>(r.heapLast - r.heapFirst) / 1024.0;
        std::printf("  scene %d %-24s %s  presses %lld, scene loads %lld, quits %lld, heap %.1f -> %.1f KiB "
                    "(%+.1f, %+.1f KiB per 1000 reloads), resident %lld -> %lld KiB\n",
                    s.index, s.name.c_str(), r.ok ? "ok  " : "FAIL", r.presses, r.sceneChanges, r.quits,
                    r.heapFirst / 1024.0, r.heapLast / 1024.0, growthKb, growthKb * 1000.0 / o.reloads, r.rssFirst,
                    r.rssLast);
        std::fflush(stdout);
        if (!r.ok) ++failed;
    }
    return failed ? 1 : 0;
}

}  // namespace soak
