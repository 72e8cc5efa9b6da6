/*
 * Turns a running world into trace events by two routes. attach() installs callbacks that hold
 * `this` and report log lines, preference writes, build switches and scene loads as they happen,
 * while afterFrame() compares state, watches and values with their last report and samples
 * positions by time. Both go through event(), which adds the frame number and the run's clock.
 * detach() writes through the stored pointers, so it, or the destructor that calls it, must run
 * while those objects still exist.
 */
#include "app/shared/RunTrace.h"

#include <cmath>

#include "app/shared/BuildSwitch.h"
#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"
#include "platform/core/World.h"
#include "platform/sdk/AdRuntime.h"

namespace app {

using nlohmann::json;
using ojson = nlohmann::ordered_json;

namespace {
json prefValue(const eng::PrefValue& v) {
    return std::visit([](auto& x) { return json(x); }, v);
}
}  // namespace

RunTrace::RunTrace(const TraceOptions& o) : path_(o.trace), sample_(o.sample) {
    for (auto& t : o.watches) watches_.push_back(Watch{Target::parse(t, Target::Use::Watch), false, std::nullopt});
    for (auto& t : o.values) values_.push_back(ValueWatch{Target::parse(t, Target::Use::Value), false, json()});
}

RunTrace::~RunTrace() { detach(); }

bool RunTrace::open() { return trace_.open(path_); }

// Frame 0 also stands for no world, before attach() and after detach().
std::uint64_t RunTrace::frame() const { return world_ ? world_->time().frameCount : 0; }

void RunTrace::event(const char* kind, const ojson& fields) { trace_.event(frame(), now(), kind, fields); }

void RunTrace::tracePrefs(eng::PrefStore& store) {
    store_ = &store;
    store.setWriteListener([this](const std::string& key, const eng::PrefValue& v) {
        if (enabled()) event("pref", ojson{{"key", key}, {"value", prefValue(v)}});
    });
}

void RunTrace::attach(eng::World& world, eng::PrefStore& prefs, BuildSwitch& builds, std::function<double()> now) {
    world_ = &world;
    builds_ = &builds;
    now_ = std::move(now);
    // Without a trace, events are not even put together.
    logSink_ = eng::Log::addSink([this](eng::LogLevel level, std::string_view text) {
        if (enabled()) event("log", ojson{{"level", eng::logLevelName(level)}, {"text", text}});
    });
    tracePrefs(prefs);
    builds.onSwitched = [this](const std::string& name, eng::PrefStore& store) {
        event("build", ojson{{"name", name}});
        tracePrefs(store);
    };
    world.onSceneLoaded = [this](int index, const std::string& name) { event("scene", ojson{{"index", index}, {"name", name}}); };
}

void RunTrace::detach() {
    // -1 marks no sink, so a second detach(), such as the destructor's, finds nothing left to
    // undo.
    if (logSink_ >= 0) eng::Log::removeSink(logSink_);
    logSink_ = -1;
    if (store_) store_->setWriteListener(nullptr);
    if (builds_) builds_->onSwitched = nullptr;
    if (world_) world_->onSceneLoaded = nullptr;
    store_ = nullptr;
    builds_ = nullptr;
    world_ = nullptr;
}

void RunTrace::ad(const sdk::AdNotice& n) {
    event("ad", ojson{{"event", n.what}, {"network", sdk::networkName(n.network)}, {"format", n.format}});
}

void RunTrace::end(const eng::PrefStore& prefs) {
    json all = json::object();
    for (auto& [k, v] : prefs.all()) all[k] = prefValue(v);
    event("end", ojson{{"prefs", all}});
}

void RunTrace::afterFrame() {
    // Watches, values, state and samples only ever go to the trace.
    if (!enabled() || !world_) return;
    eng::World& w = *world_;
    float scale = w.time().timeScale, vol = w.audio().listenerVolume();
    bool pause = w.audio().listenerPaused();
    // The flag forces a report on the first frame, when the last values are only initial zeros and
    // could match by chance.
    if (!stateReported_ || scale != lastScale_ || vol != lastVolume_ || pause != lastPause_) {
        event("state", ojson{{"timeScale", scale}, {"volume", vol}, {"pause", pause}});
        stateReported_ = true;
        lastScale_ = scale;
        lastVolume_ = vol;
        lastPause_ = pause;
    }
    for (auto& wt : watches_) {
        eng::GameObject* o = wt.target.object(w);
        // Three states: active, inactive and unresolved. A target that first resolves active,
        // later stops resolving and then returns inactive gives true, null, false.
        std::optional<bool> active = o ? std::optional<bool>(o->activeInHierarchy()) : std::nullopt;
        if (!wt.reported) {
            if (!active) continue;  // reported once it first resolves
        } else if (active == wt.last) {
            continue;
        }
        wt.reported = true;
        wt.last = active;
        event("watch", ojson{{"target", wt.target.text}, {"active", active ? json(*active) : json(nullptr)}});
    }
    for (auto& v : values_) {
        std::optional<json> value = v.target.value(w);
        // An unresolved target counts as null here, so going from a null value to unresolved
        // writes no second line.
        if (!v.reported) {
            if (!value) continue;  // reported once it first resolves
        } else if (value.value_or(json()) == v.last) {
            continue;
        }
        v.reported = true;
        v.last = value.value_or(json());
        event("value", ojson{{"target", v.target.text}, {"value", v.last}});
    }
    // The 1e-9 slack lets a clock that rounding leaves just short of the due time still sample in
    // this frame.
    if (sample_ && now() + 1e-9 >= nextSample_) {
        for (auto& wt : watches_)
            if (eng::GameObject* o = wt.target.object(w)) {
                eng::Vec3 p = o->transform().position();
                auto r = [](float v) { return std::round(v * 1e4) / 1e4; };
                event("sample", ojson{{"target", wt.target.text}, {"position", {r(p.x), r(p.y), r(p.z)}}});
            }
        while (nextSample_ <= now() + 1e-9) nextSample_ += *sample_;
    }
}

}  // namespace app
