#include "app/sim/Sim.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "app/shared/AppSetup.h"
#include "app/shared/ActionPlayer.h"
#include "app/shared/BuildSwitch.h"
#include "app/shared/Target.h"
#include "app/shared/Timeline.h"
#include "app/sim/Trace.h"
#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/sdk/AdRuntime.h"

namespace sim {

using app::Action;
using app::parseTimeline;
using nlohmann::json;
using ojson = nlohmann::ordered_json;

namespace {

// [SECTION] Errors

struct BadInput : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// [SECTION] Watches and values

// A --watch target and what was last reported of it.
struct Watch {
    app::Target target;
    bool reported = false;
    std::optional<bool> last;  // nullopt: did not resolve at the last report
};

// A --value target and what was last reported of it.
struct ValueWatch {
    app::Target target;
    bool reported = false;
    json last;  // null also when it did not resolve at the last report
};

// [SECTION] Values from the command line

json prefValue(const eng::PrefValue& v) {
    return std::visit([](auto& x) { return json(x); }, v);
}

std::string readFile(const std::string& path, const char* what) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw BadInput(fmt::format("{} {}: cannot be read", what, path));
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// [SECTION] The run

class Runner {
public:
    Runner(const Options& o) : o_(o) {}
    int run();

private:
    void afterFrame();
    // Unscaled seconds since start: the world's clock plus the time it spent suspended
    // (an ad covering the app), during which the world's own clock stands still.
    double now() const { return world_->time().unscaledTime + suspendedTime_; }
    std::uint64_t frame() const { return world_->time().frameCount; }

    const Options& o_;
    std::unique_ptr<eng::PrefStore> prefs_;
    std::unique_ptr<eng::World> world_;
    std::unique_ptr<app::BuildSwitch> builds_;
    Trace trace_;
    app::ActionPlayer player_;
    std::vector<Watch> watches_;
    std::vector<ValueWatch> values_;
    double nextSample_ = 0;
    bool stateReported_ = false;
    float lastScale_ = 0, lastVolume_ = 0;
    bool lastPause_ = false;
    double suspendedTime_ = 0;
};

void Runner::afterFrame() {
    eng::World& w = *world_;
    player_.afterFrame(w);
    if (!trace_.enabled()) return;  // watches, values, state and samples only ever go to the trace
    float scale = w.time().timeScale, vol = w.audio().listenerVolume();
    bool pause = w.audio().listenerPaused();
    if (!stateReported_ || scale != lastScale_ || vol != lastVolume_ || pause != lastPause_) {
        trace_.event(frame(), now(), "state", ojson{{"timeScale", scale}, {"volume", vol}, {"pause", pause}});
        stateReported_ = true;
        lastScale_ = scale;
        lastVolume_ = vol;
        lastPause_ = pause;
    }
    for (auto& wt : watches_) {
        eng::GameObject* o = wt.target.object(w);
        std::optional<bool> active = o ? std::optional<bool>(o->activeInHierarchy()) : std::nullopt;
        if (!wt.reported) {
            if (!active) continue;  // reported once it first resolves
        } else if (active == wt.last) {
            continue;
        }
        wt.reported = true;
        wt.last = active;
        trace_.event(frame(), now(), "watch",
                     ojson{{"target", wt.target.text}, {"active", active ? json(*active) : json(nullptr)}});
    }
    for (auto& v : values_) {
        std::optional<json> value = v.target.value(w);
        if (!v.reported) {
            if (!value) continue;  // reported once it first resolves
        } else if (value.value_or(json()) == v.last) {
            continue;
        }
        v.reported = true;
        v.last = value.value_or(json());
        trace_.event(frame(), now(), "value", ojson{{"target", v.target.text}, {"value", v.last}});
    }
    if (o_.sample && now() + 1e-9 >= nextSample_) {
        for (auto& wt : watches_)
            if (eng::GameObject* o = wt.target.object(w)) {
                eng::Vec3 p = o->transform().position();
                auto r = [](float v) { return std::round(v * 1e4) / 1e4; };
                trace_.event(frame(), now(), "sample", ojson{{"target", wt.target.text}, {"position", {r(p.x), r(p.y), r(p.z)}}});
            }
        while (nextSample_ <= now() + 1e-9) nextSample_ += *o_.sample;
    }
}

int Runner::run() {
    eng::Log::setStderr(!o_.quiet);
    eng::Log::openFile();

    std::filesystem::path assetRoot = app::assetRoot(o_.assets);

    if (o_.check) {
        std::vector<std::string> warnings;
        auto errors = eng::checkBuild(assetRoot, o_.build, &warnings);
        for (auto& w : warnings) std::fprintf(stderr, "warning: %s\n", w.c_str());
        for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        if (!errors.empty()) {
            std::fprintf(stderr, "build %s: %zu error(s)\n", o_.build.c_str(), errors.size());
            return 2;
        }
        std::vector<std::string> none;
        auto b = eng::Build::load(assetRoot, o_.build, none);
        std::printf("build %s: %zu scene(s) OK\n", o_.build.c_str(), b.scenes.size());
        return 0;
    }
    if (o_.autopilot) app::setStatic("Autopilot.enabled=true");  // the player's vehicle drives itself

    int sw = 0, sh = 0;
    if (std::sscanf(o_.screen.c_str(), "%dx%d", &sw, &sh) != 2 || sw <= 0 || sh <= 0 || sw > 16384 || sh > 16384)
        throw BadInput(fmt::format("--screen {}: expected WIDTHxHEIGHT in pixels", o_.screen));
    if (o_.seconds && !(*o_.seconds >= 0)) throw BadInput("--seconds must not be negative");
    if (o_.frames && *o_.frames < 0) throw BadInput("--frames must not be negative");

    if (!o_.timeline.empty()) {
        std::string error;
        auto parsed = parseTimeline(readFile(o_.timeline, "--timeline"), o_.timeline, error);
        if (!parsed) throw BadInput(error);
        app::ActionPlayer::check(*parsed);
        player_ = app::ActionPlayer(std::move(*parsed));
    }
    for (auto& t : o_.watches) watches_.push_back(Watch{app::Target::parse(t, app::Target::Use::Watch), false, std::nullopt});
    for (auto& t : o_.values) values_.push_back(ValueWatch{app::Target::parse(t, app::Target::Use::Value), false, json()});
    if (!trace_.open(o_.trace)) throw BadInput(fmt::format("--trace {}: cannot be written", o_.trace));

    eng::Build build = app::loadBuild(assetRoot, o_.build, o_.scene);
    std::vector<std::string> errors;

    prefs_ = app::openPrefs(o_.prefsPath, o_.build);
    world_ = app::makeWorld(assetRoot, *prefs_, o_.seed, build);
    eng::World& w = *world_;
    w.setScreenSize(eng::Vec2(sw, sh));

    // Without a trace, events are not even put together.
    int logSink = eng::Log::addSink([this](eng::LogLevel level, std::string_view text) {
        if (!trace_.enabled()) return;
        trace_.event(world_ ? frame() : 0, world_ ? now() : 0, "log", ojson{{"level", eng::logLevelName(level)}, {"text", text}});
    });
    struct SinkGuard {
        int id;
        ~SinkGuard() { eng::Log::removeSink(id); }
    } guard{logSink};
    auto tracePrefs = [this](eng::PrefStore& store) {
        store.setWriteListener([this](const std::string& key, const eng::PrefValue& v) {
            if (!trace_.enabled()) return;
            trace_.event(frame(), now(), "pref", ojson{{"key", key}, {"value", prefValue(v)}});
        });
    };
    tracePrefs(*prefs_);
    // Internal links move the run to another build between frames; web links are only logged.
    builds_ = std::make_unique<app::BuildSwitch>(assetRoot, o_.prefsPath);
    builds_->onSwitched = [this, tracePrefs](const std::string& name, eng::PrefStore& store) {
        trace_.event(frame(), now(), "build", ojson{{"name", name}});
        tracePrefs(store);
    };
    w.onOpenUrl = [this](const std::string& url) {
        if (!builds_->takeLink(url)) eng::Log::info("open URL: " + url);
    };
    w.onSceneLoaded = [this](int index, const std::string& name) {
        trace_.event(frame(), now(), "scene", ojson{{"index", index}, {"name", name}});
    };

    // The ad networks' stand-ins: settings from --ads (a file, or JSON given inline), events
    // raised after every frame, the ad on screen traced as "ad" events.
    sdk::AdSettings adSettings;
    if (!o_.ads.empty()) {
        std::string error;
        auto parsed = sdk::AdSettings::fromText(o_.ads.starts_with("{") ? o_.ads : readFile(o_.ads, "--ads"), error);
        if (!parsed) throw BadInput(fmt::format("--ads {}: {}", o_.ads, error));
        adSettings = std::move(*parsed);
    }
    sdk::AdRuntime& ads = sdk::AdRuntime::instance();
    ads.attach(w, std::move(adSettings));
    struct AdsGuard {
        ~AdsGuard() { sdk::AdRuntime::instance().detach(); }
    } adsGuard;
    ads.onNotice = [this](const sdk::AdNotice& n) {
        trace_.event(frame(), now(), "ad", ojson{{"event", n.what}, {"network", sdk::networkName(n.network)}, {"format", n.format}});
    };

    for (auto& p : o_.prefs) app::writePref(*prefs_, p);
    app::applySettings(w);  // --pref may set the controls
    for (auto& s : o_.statics) app::setStatic(s);

    errors = w.loadSceneNow(o_.scene);
    if (!errors.empty()) {
        std::string all;
        for (auto& e : errors) all += (all.empty() ? "" : "\n") + e;
        throw BadInput(all);
    }

    const double length = o_.seconds ? *o_.seconds : (o_.frames ? 0.0 : 10.0);
    bool quit = false;
    for (long long n = 0;; ++n) {
        if (o_.frames ? n >= *o_.frames : now() + 1e-9 >= length) break;
        // While an ad covers the app, actions that fall due wait until it closes.
        if (!w.suspended()) player_.applyDue(w, now());
        bool suspended = w.suspended();
        double before = now();
        w.frame(o_.dt);
        if (suspended) suspendedTime_ += o_.dt;
        ads.advance(now() - before);  // the frame boundary at which ad events arrive
        builds_->apply(w, prefs_);
        afterFrame();
        if (w.quitRequested()) {
            trace_.event(frame(), now(), "quit");
            quit = true;
            break;
        }
    }
    (void)quit;
    json prefs = json::object();
    for (auto& [k, v] : prefs_->all()) prefs[k] = prefValue(v);
    trace_.event(frame(), now(), "end", ojson{{"prefs", prefs}});
    prefs_->save();
    return 0;
}

}  // namespace

int run(const Options& options) {
    Runner r(options);
    try {
        return r.run();
    } catch (const BadInput& e) {
        std::fprintf(stderr, "convoy-sim: %s\n", e.what());
        return 2;
    } catch (const app::ActionError& e) {
        std::fprintf(stderr, "convoy-sim: %s\n", e.what());
        return 2;
    } catch (const app::SetupError& e) {
        std::fprintf(stderr, "convoy-sim: %s\n", e.what());
        return 2;
    } catch (const app::TargetError& e) {
        std::fprintf(stderr, "convoy-sim: %s\n", e.what());
        return 2;
    }
}

}  // namespace sim
