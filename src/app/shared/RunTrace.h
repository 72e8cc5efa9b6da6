// RunTrace: what a run of convoy-sim or convoy reports in its trace (--trace, --watch, --value,
// --sample; docs/convoy-sim.md). Both programs hook it to their world the same way, so that a
// run in the window reads like the same run headless:
//
//   log     every log line                    scene   every scene load, the first included
//   pref    every preference write            build   a move to another build
//   state   time scale, listener volume and pause: the first frame and every change
//   watch   a --watch target's active state:  when it first resolves and at every change
//   value   a --value target's value:         when it first resolves and at every change
//   sample  the watched objects' positions:   every --sample seconds
//   ad, quit, end                              written by the program when they happen
//
// Times are the run's own unscaled clock, given by the program (the world's unscaled time
// plus the time an ad kept the world suspended).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/shared/CommandLine.h"
#include "app/shared/Target.h"
#include "app/shared/Trace.h"

namespace eng {
class PrefStore;
class World;
}  // namespace eng

namespace sdk {
struct AdNotice;
}

namespace app {

class BuildSwitch;

class RunTrace {
public:
    // Parses the --watch and --value targets (TargetError names the option and the problem).
    explicit RunTrace(const TraceOptions& options);
    ~RunTrace();
    RunTrace(const RunTrace&) = delete;
    RunTrace& operator=(const RunTrace&) = delete;

    // Opens --trace FILE ("-": standard output; none: nothing is written). False when the file
    // cannot be written.
    bool open();
    // Keeps every event in `into` instead of writing it, whatever --trace says.
    void collect(std::vector<nlohmann::ordered_json>& into) { trace_.collect(into); }
    bool enabled() const { return trace_.enabled(); }

    // From here on the world's log lines and scene loads, the store's writes, and the build
    // switches (with the other build's store) go to the trace. `now` is the run's clock.
    void attach(eng::World& world, eng::PrefStore& prefs, BuildSwitch& builds, std::function<double()> now);
    // Lets go of the world and the store before they go (nothing more is written but by hand).
    void detach();

    // Every line from here on also carries "wall", the seconds `clock` gives (Trace.h).
    void setWallClock(std::function<double()> clock) { trace_.setWallClock(std::move(clock)); }

    // After each frame: state, watches, values and samples.
    void afterFrame();
    // One event at the current frame and time.
    void event(const char* kind, const nlohmann::ordered_json& fields = nlohmann::ordered_json::object());
    void ad(const sdk::AdNotice& notice);
    // The run's last line: every stored key and value of `prefs`.
    void end(const eng::PrefStore& prefs);

private:
    struct Watch {
        Target target;
        bool reported = false;
        std::optional<bool> last;  // nullopt: did not resolve at the last report
    };
    struct ValueWatch {
        Target target;
        bool reported = false;
        nlohmann::json last;  // null also when it did not resolve at the last report
    };
    void tracePrefs(eng::PrefStore& store);
    std::uint64_t frame() const;
    double now() const { return now_ ? now_() : 0.0; }

    std::string path_;
    std::optional<double> sample_;
    Trace trace_;
    std::vector<Watch> watches_;
    std::vector<ValueWatch> values_;
    eng::World* world_ = nullptr;
    eng::PrefStore* store_ = nullptr;
    BuildSwitch* builds_ = nullptr;
    std::function<double()> now_;
    int logSink_ = -1;
    double nextSample_ = 0;
    bool stateReported_ = false;
    float lastScale_ = 0, lastVolume_ = 0;
    bool lastPause_ = false;
};

}  // namespace app
