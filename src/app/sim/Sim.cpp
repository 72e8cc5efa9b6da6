#include "app/sim/Sim.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "app/shared/AppSetup.h"
#include "app/shared/ActionPlayer.h"
#include "app/shared/BuildSwitch.h"
#include "app/shared/Timeline.h"
#include "app/shared/RunTrace.h"
#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/input/InputMapping.h"
#include "platform/sdk/AdRuntime.h"

namespace sim {

using app::Action;
using app::parseTimeline;

namespace {

// [SECTION] Errors

struct BadInput : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// [SECTION] Values from the command line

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
    // A pad or focus action of the timeline.
    void device(eng::World& w, const Action& a);
    // Unscaled seconds since start: the world's clock plus the time it spent suspended
    // (an ad covering the app), during which the world's own clock stands still.
    double now() const { return world_->time().unscaledTime + suspendedTime_; }

    const Options& o_;
    std::unique_ptr<eng::PrefStore> prefs_;
    std::unique_ptr<eng::World> world_;
    std::unique_ptr<app::BuildSwitch> builds_;
    std::unique_ptr<app::RunTrace> trace_;  // after the world and the store: it goes first
    app::ActionPlayer player_;
    double suspendedTime_ = 0;
    // The timeline's pad, read through the input mapping as the desktop reads a real one (the
    // keys and the tilt stay the timeline's own).
    eng::PadState pad_;
    eng::InputMapping padMapping_{false};
};

void Runner::device(eng::World& w, const Action& a) {
    eng::Input& in = w.input();
    if (a.kind == Action::Kind::Focus) {
        if (!a.held) padMapping_.releaseAll(in);
        in.setFocused(a.held);
        return;
    }
    switch (a.padPart) {
        case Action::PadPart::Plug:
            pad_ = eng::PadState{};
            pad_.connected = a.held;
            eng::Log::info(a.held ? "gamepad plugged in: convoy-sim pad" : "gamepad pulled out");
            break;
        case Action::PadPart::Axis: pad_.*(eng::PadState::findAxis(a.name)->member) = a.value; break;
        case Action::PadPart::Button: pad_.*(eng::PadState::findButton(a.name)->member) = a.held; break;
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

    if (!o_.timeline.empty()) {
        std::string error;
        auto parsed = parseTimeline(readFile(o_.timeline, "--timeline"), o_.timeline, error);
        if (!parsed) throw BadInput(error);
        app::ActionPlayer::check(*parsed);
        player_ = app::ActionPlayer(std::move(*parsed));
    }
    player_.onDevice = [this](eng::World& w, const Action& a) { device(w, a); };
    trace_ = std::make_unique<app::RunTrace>(o_);
    if (!trace_->open()) throw BadInput(fmt::format("--trace {}: cannot be written", o_.trace));

    eng::Build build = app::loadBuild(assetRoot, o_.build, o_.scene);
    std::vector<std::string> errors;

    prefs_ = app::openPrefs(o_.prefsPath, o_.build);
    world_ = app::makeWorld(assetRoot, *prefs_, o_.seed, build);
    eng::World& w = *world_;
    w.setScreenSize(eng::Vec2(sw, sh));

    // Internal links move the run to another build between frames; web links are only logged.
    builds_ = std::make_unique<app::BuildSwitch>(assetRoot, o_.prefsPath);
    trace_->attach(w, *prefs_, *builds_, [this] { return now(); });
    w.onOpenUrl = [this](const std::string& url) {
        if (!builds_->takeLink(url)) eng::Log::info("open URL: " + url);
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
    ads.onNotice = [this](const sdk::AdNotice& n) { trace_->ad(n); };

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
    for (long long n = 0;; ++n) {
        if (o_.frames ? n >= *o_.frames : now() + 1e-9 >= length) break;
        // While an ad covers the app, actions that fall due wait until it closes.
        if (!w.suspended()) player_.applyDue(w, now());
        padMapping_.update(eng::HeldKeys{}, pad_, static_cast<float>(std::min(o_.dt, 1.0 / 3.0)), w.input().controls(),
                           w.input().inLevel());
        padMapping_.write(w.input());
        bool suspended = w.suspended();
        double before = now();
        w.frame(o_.dt);
        if (suspended) suspendedTime_ += o_.dt;
        ads.advance(now() - before);  // the frame boundary at which ad events arrive
        builds_->apply(w, prefs_);
        player_.afterFrame(w);
        trace_->afterFrame();
        if (w.quitRequested()) {
            trace_->event("quit");
            break;
        }
    }
    // The save's own log lines (a store freed of its lock, say) come before the trace's last line.
    prefs_->save();
    trace_->end(*prefs_);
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
