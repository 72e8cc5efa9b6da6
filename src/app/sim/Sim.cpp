#include "app/sim/Sim.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include <fmt/format.h>

#include "app/shared/AppSetup.h"
#include "app/shared/ActionPlayer.h"
#include "app/shared/BuildSwitch.h"
#include "app/shared/Replay.h"
#include "app/shared/Version.h"
#include "app/shared/Timeline.h"
#include "app/shared/RunTrace.h"
#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/input/InputMapping.h"
#include "platform/sdk/AdRuntime.h"
#include "state/RunTimes.h"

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

using ojson = nlohmann::ordered_json;

// The most frames one --serve request may run (about 28 minutes at 60 frames a second).
constexpr long long kMaxStepFrames = 100000;

class Runner {
public:
    explicit Runner(const Options& o) : o_(o) {}
    ~Runner() { stop(); }
    int run();
    int serve();
    int listObjects();
    int replay();

private:
    // What every run of the process shares: the asset folder, the screen, the ad settings.
    void prepare();
    // A run from its start: class-level values as the program's own, the store as at the first
    // start, a new world with the build's start scene loaded, new ads, a new trace.
    void start(bool memoryStore = false);
    // Lets go of the run's world, ads, store and trace.
    void stop();
    // One frame, with the actions due before it. False when the game quit in it.
    bool frame();
    // The store back to its entries at the first start: keys added since removed, values put back.
    void restoreStore();
    // A pad or focus action.
    void device(eng::World& w, const Action& a);
    // Unscaled seconds since start: the world's clock plus the time it spent suspended
    // (an ad covering the app), during which the world's own clock stands still.
    double now() const { return world_->time().unscaledTime + suspendedTime_; }

    // --serve: one request, one answer line.
    ojson request(const std::string& line, long long number, bool& quit);
    ojson answer();

    const Options& o_;
    std::filesystem::path assetRoot_;
    int screenW_ = 0, screenH_ = 0;
    sdk::AdSettings adSettings_;
    std::vector<Action> timeline_;
    std::optional<std::vector<std::pair<std::string, eng::PrefValue>>> storeAtStart_;
    std::vector<ojson>* collect_ = nullptr;  // --serve: the events since the last answer

    std::unique_ptr<eng::PrefStore> prefs_;
    std::unique_ptr<eng::World> world_;
    std::unique_ptr<app::BuildSwitch> builds_;
    std::unique_ptr<app::RunTrace> trace_;  // after the world and the store: it goes first
    std::unique_ptr<app::ReplayRecorder> recorder_;  // --replays
    bool adsAttached_ = false;
    app::ActionPlayer player_;
    double suspendedTime_ = 0;
    bool padPlugged_ = false;  // --serve: the requests' pad
    bool quit_ = false;        // the game quit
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

void Runner::prepare() {
    eng::Log::setStderr(!o_.quiet);
    eng::Log::openFile();
    assetRoot_ = app::assetRoot(o_.assets);
    if (std::sscanf(o_.screen.c_str(), "%dx%d", &screenW_, &screenH_) != 2 || screenW_ <= 0 || screenH_ <= 0 ||
        screenW_ > 16384 || screenH_ > 16384)
        throw BadInput(fmt::format("--screen {}: expected WIDTHxHEIGHT in pixels", o_.screen));
    if (!o_.timeline.empty()) {
        std::string error;
        auto parsed = parseTimeline(readFile(o_.timeline, "--timeline"), o_.timeline, error);
        if (!parsed) throw BadInput(error);
        app::ActionPlayer::check(*parsed);
        timeline_ = std::move(*parsed);
    }
    // The ad networks' stand-ins: settings from --ads (a file, or JSON given inline), events
    // raised after every frame, the ad on screen traced as "ad" events.
    if (!o_.ads.empty()) {
        std::string error;
        auto parsed = sdk::AdSettings::fromText(o_.ads.starts_with("{") ? o_.ads : readFile(o_.ads, "--ads"), error);
        if (!parsed) throw BadInput(fmt::format("--ads {}: {}", o_.ads, error));
        adSettings_ = std::move(*parsed);
    }
}

void Runner::restoreStore() {
    std::map<std::string, eng::PrefValue> was(storeAtStart_->begin(), storeAtStart_->end());
    for (auto& [k, v] : prefs_->all())
        if (!was.contains(k)) prefs_->erase(k);
    for (auto& [k, v] : was) {
        if (prefs_->get(k) == v) continue;
        if (auto* i = std::get_if<int>(&v)) prefs_->setInt(k, *i);
        else if (auto* f = std::get_if<float>(&v)) prefs_->setFloat(k, *f);
        else prefs_->setString(k, std::get<std::string>(v));
    }
}

void Runner::start(bool memoryStore) {
    // Class-level values outlive worlds (a singleton's handle among them): a run starts from
    // the game's own, as a new process does.
    eng::Registry::instance().resetClassValues();
    if (o_.autopilot) app::setStatic("Autopilot.enabled=true");  // the player's vehicle drives itself

    trace_ = std::make_unique<app::RunTrace>(o_);
    if (collect_) trace_->collect(*collect_);
    else if (!trace_->open()) throw BadInput(fmt::format("--trace {}: cannot be written", o_.trace));

    eng::Build build = app::loadBuild(assetRoot_, o_.build, o_.scene);

    if (memoryStore) {
        prefs_ = std::make_unique<eng::PrefStore>();
    } else {
        prefs_ = app::openPrefs(o_.prefsPath, o_.build);
        if (!storeAtStart_) storeAtStart_ = prefs_->all();
        else restoreStore();
    }
    world_ = app::makeWorld(assetRoot_, *prefs_, o_.seed, build);
    eng::World& w = *world_;
    w.setScreenSize(eng::Vec2(screenW_, screenH_));

    // Internal links move the run to another build between frames; web links are only logged.
    builds_ = std::make_unique<app::BuildSwitch>(assetRoot_, o_.prefsPath);
    trace_->attach(w, *prefs_, *builds_, [this] { return now(); });
    w.onOpenUrl = [this](const std::string& url) {
        if (!builds_->takeLink(url)) eng::Log::info("open URL: " + url);
    };

    sdk::AdRuntime& ads = sdk::AdRuntime::instance();
    ads.attach(w, adSettings_);
    adsAttached_ = true;
    ads.onNotice = [this](const sdk::AdNotice& n) { trace_->ad(n); };

    suspendedTime_ = 0;
    quit_ = false;
    padPlugged_ = false;
    pad_ = eng::PadState{};
    padMapping_ = eng::InputMapping{false};
    player_ = app::ActionPlayer(timeline_);
    player_.onDevice = [this](eng::World& w, const Action& a) { device(w, a); };
    // The menus' list of kept replays: those of --replays DIR, none without it.
    app::installReplayShelf(o_.replays, assetRoot_);
    if (!o_.replays.empty()) {
        recorder_ = std::make_unique<app::ReplayRecorder>(app::ReplayRecorder::Config{
            o_.replays, assetRoot_, app::versionLine("convoy-sim"), o_.seed, true});
        recorder_->attach(w, nullptr);
        player_.onWorldAction = [this](const Action&) { recorder_->touched(); };
        // A complete window's "Watch replay": headless, the replay it would show is only named.
        state::setWatchReplayListener([this](eng::World& in, int level) {
            eng::Log::info(fmt::format("watch replay of level {}: {}", level,
                                       app::replayPath(o_.replays, in.build().name, level).string()));
        });
    }

    for (auto& p : o_.prefs) app::writePref(*prefs_, p);
    app::applySettings(w);  // --pref may set the controls
    for (auto& s : o_.statics) app::setStatic(s);

    auto errors = w.loadSceneNow(o_.scene);
    if (!errors.empty()) {
        std::string all;
        for (auto& e : errors) all += (all.empty() ? "" : "\n") + e;
        throw BadInput(all);
    }
}

void Runner::stop() {
    if (recorder_) state::setWatchReplayListener(nullptr);
    app::uninstallReplayShelf();
    if (recorder_) recorder_->detach();
    recorder_.reset();
    if (trace_) trace_->detach();
    if (adsAttached_) sdk::AdRuntime::instance().detach();
    adsAttached_ = false;
    world_.reset();
    builds_.reset();
    if (prefs_) prefs_->save();
    prefs_.reset();
    trace_.reset();
}

bool Runner::frame() {
    eng::World& w = *world_;
    sdk::AdRuntime& ads = sdk::AdRuntime::instance();
    // While an ad covers the app, actions that fall due wait until it closes.
    if (!w.suspended()) player_.applyDue(w, now());
    padMapping_.update(eng::HeldKeys{}, pad_, static_cast<float>(std::min(o_.dt, 1.0 / 3.0)), w.input().controls(),
                       w.input().inLevel());
    padMapping_.write(w.input());
    bool suspended = w.suspended();
    double before = now();
    if (recorder_) recorder_->beforeFrame(o_.dt);
    w.frame(o_.dt);
    if (recorder_) recorder_->afterFrame();
    if (suspended) suspendedTime_ += o_.dt;
    ads.advance(now() - before);  // the frame boundary at which ad events arrive
    builds_->apply(w, prefs_);
    player_.afterFrame(w);
    trace_->afterFrame();
    if (w.quitRequested()) {
        trace_->event("quit");
        quit_ = true;
        return false;
    }
    return true;
}

int Runner::run() {
    prepare();
    if (o_.check) {
        std::vector<std::string> warnings;
        auto errors = eng::checkBuild(assetRoot_, o_.build, &warnings);
        for (auto& w : warnings) std::fprintf(stderr, "warning: %s\n", w.c_str());
        for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        if (!errors.empty()) {
            std::fprintf(stderr, "build %s: %zu error(s)\n", o_.build.c_str(), errors.size());
            return 2;
        }
        std::vector<std::string> none;
        auto b = eng::Build::load(assetRoot_, o_.build, none);
        std::printf("build %s: %zu scene(s) OK\n", o_.build.c_str(), b.scenes.size());
        return 0;
    }
    start();
    const double length = o_.seconds ? *o_.seconds : (o_.frames ? 0.0 : 10.0);
    for (long long n = 0;; ++n) {
        if (o_.frames ? n >= *o_.frames : now() + 1e-9 >= length) break;
        if (!frame()) break;
    }
    // The save's own log lines (a store freed of its lock, say) come before the trace's last line.
    prefs_->save();
    trace_->end(*prefs_);
    return 0;
}

int Runner::listObjects() {
    prepare();
    // Without --prefs, a store in memory: listing writes nothing to the player's stores.
    start(o_.prefsPath.empty());
    eng::World& w = *world_;
    std::string out;
    w.forEachObject([&](eng::GameObject& o) {
        std::string path = o.path();
        if (w.findPath(path) != &o)
            std::fprintf(stderr, "warning: %s: the path finds another object (an earlier sibling of the same name, "
                                 "or a name with a slash): this one cannot be named by its path\n",
                         path.c_str());
        out += path + "\n";
        if (o_.listComponents)
            for (auto& c : o.components()) out += fmt::format("  {}\n", c->className());
    });
    std::fputs(out.c_str(), stdout);
    return 0;
}

// [SECTION] Playing a replay

int Runner::replay() {
    prepare();
    std::string error;
    bool aside = false;
    auto loaded = app::loadReplay(o_.replay, assetRoot_, error, aside);
    if (!loaded) {
        std::filesystem::path to = aside ? app::moveAside(o_.replay) : std::filesystem::path();
        throw BadInput(fmt::format("--replay {}: refused: {}{}", o_.replay, error,
                                   to.empty() ? "" : "; the file is kept as " + to.string()));
    }
    const app::Replay& r = *loaded;
    trace_ = std::make_unique<app::RunTrace>(o_);
    if (!trace_->open()) throw BadInput(fmt::format("--trace {}: cannot be written", o_.trace));
    eng::Build build = app::loadBuild(assetRoot_, r.build, r.scene);
    prefs_ = std::make_unique<eng::PrefStore>();  // the run's stores as they were, in memory only
    world_ = app::makeWorld(assetRoot_, *prefs_, r.seed, build);
    eng::World& w = *world_;
    builds_ = std::make_unique<app::BuildSwitch>(assetRoot_, "");
    trace_->attach(w, *prefs_, *builds_, [this] { return now(); });
    sdk::AdRuntime& ads = sdk::AdRuntime::instance();
    ads.attach(w, adSettings_);
    adsAttached_ = true;
    ads.onNotice = [this](const sdk::AdNotice& n) { trace_->ad(n); };
    app::startReplayWorld(w, *prefs_, r);

    long long endFrame = -1;
    double endTime = 0;
    long long frame = 0;
    state::setRunEndListener([&](eng::World& in, const state::RunEnd& e) {
        if (&in != &w || endFrame >= 0) return;
        endFrame = frame + 1;
        endTime = e.seconds;
    });
    auto errors = w.loadSceneNow(r.scene);
    if (!errors.empty()) {
        state::setRunEndListener(nullptr);
        std::string all;
        for (auto& e : errors) all += (all.empty() ? "" : "\n") + e;
        throw BadInput(all);
    }
    std::size_t next = 0;
    for (; frame < static_cast<long long>(r.deltas.size()) && endFrame < 0; ++frame) {
        app::applyReplayInputs(w, r, next, frame);
        double before = now();
        w.frame(r.deltas[static_cast<std::size_t>(frame)]);
        ads.advance(now() - before);
        trace_->afterFrame();
    }
    state::setRunEndListener(nullptr);
    const bool same = endFrame == r.completionFrame && endTime == r.completionTime;
    trace_->event("replay", nlohmann::ordered_json{{"level", r.level},
                                                   {"completionFrame", endFrame >= 0 ? nlohmann::json(endFrame) : nlohmann::json()},
                                                   {"completionTime", endFrame >= 0 ? nlohmann::json(endTime) : nlohmann::json()},
                                                   {"recordedFrame", r.completionFrame},
                                                   {"recordedTime", r.completionTime},
                                                   {"same", same}});
    trace_->end(*prefs_);
    if (endFrame < 0)
        std::printf("replay of %s level %d: no completion in its %zu frames (recorded: frame %lld, %.2f s)\n",
                    r.build.c_str(), r.level, r.deltas.size(), r.completionFrame, r.completionTime);
    else
        std::printf("replay of %s level %d: completed in frame %lld, %.2f s (recorded: frame %lld, %.2f s)%s\n",
                    r.build.c_str(), r.level, endFrame, endTime, r.completionFrame, r.completionTime,
                    same ? "" : ": it parted from the recorded run");
    return same ? 0 : 1;
}

// [SECTION] The step protocol

ojson Runner::answer() {
    ojson a;
    a["frame"] = world_->time().frameCount;
    a["t"] = std::round(now() * 1e6) / 1e6;
    ojson events = ojson::array();
    for (auto& e : *collect_) events.push_back(std::move(e));
    collect_->clear();
    a["events"] = std::move(events);
    return a;
}

// A JSON value as a message quotes it: short.
std::string quote(const nlohmann::json& v) {
    std::string text = v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

ojson Runner::request(const std::string& line, long long number, bool& quit) {
    const std::string where = fmt::format("request {}", number);
    auto error = [&](const std::string& what) { return ojson{{"error", where + ": " + what}}; };
    nlohmann::json req;
    std::string parseError;
    if (!eng::parseJsonText(line, req, parseError)) {
        // "LINE:COL: message", and a request is one line.
        auto colon = parseError.find(':'), second = parseError.find(':', colon + 1);
        if (colon != std::string::npos && second != std::string::npos)
            parseError = fmt::format("column {}:{}", parseError.substr(colon + 1, second - colon - 1),
                                     parseError.substr(second + 1));
        return error(parseError);
    }
    const char* shapes = "{\"step\": N, \"do\": [actions]}, {\"reset\": true} or {\"quit\": true}";
    if (!req.is_object()) return error(fmt::format("a request is a JSON object: {}", shapes));
    for (auto& item : req.items())
        if (item.key() != "step" && item.key() != "do" && item.key() != "reset" && item.key() != "quit")
            return error(fmt::format("unknown key \"{}\" (keys: step, do, reset, quit)", item.key()));
    int kinds = static_cast<int>(req.contains("step")) + static_cast<int>(req.contains("reset")) +
                static_cast<int>(req.contains("quit"));
    if (kinds != 1) return error(fmt::format("needs one of \"step\", \"reset\" or \"quit\": {}", shapes));
    if (req.contains("do") && !req.contains("step")) return error("\"do\" goes with \"step\"");
    for (const char* key : {"reset", "quit"})
        if (auto it = req.find(key); it != req.end() && *it != true)
            return error(fmt::format("\"{}\" must be true, got {}", key, quote(*it)));

    if (req.contains("quit")) {
        quit = true;
        prefs_->save();
        trace_->end(*prefs_);
        return answer();
    }
    if (req.contains("reset")) {
        stop();
        collect_->clear();  // what the old run said on its way out is not the new run's
        start();
        return answer();
    }

    const nlohmann::json& n = req["step"];
    if (!n.is_number_integer() || n.get<long long>() < 0 || n.get<long long>() > kMaxStepFrames ||
        (n.is_number_unsigned() && n.get<unsigned long long>() > static_cast<unsigned long long>(kMaxStepFrames)))
        return error(fmt::format("\"step\" must be a whole number of frames from 0 to {}, got {}", kMaxStepFrames, quote(n)));
    const long long frames = n.get<long long>();
    std::vector<Action> actions;
    if (auto it = req.find("do"); it != req.end()) {
        bool plugged = padPlugged_;
        std::string actionError;
        auto parsed = app::parseActions(*it, "\"do\"", now(), plugged, actionError);
        if (!parsed) return error(actionError);
        try {
            app::ActionPlayer::check(*parsed);
        } catch (const app::ActionError& e) {
            return error(e.what());
        }
        actions = std::move(*parsed);
        if (quit_) return error("the game has quit: {\"reset\": true} starts it again");
        padPlugged_ = plugged;
    } else if (quit_ && frames > 0) {
        return error("the game has quit: {\"reset\": true} starts it again");
    }
    player_.append(std::move(actions));
    try {
        // Actions apply before the next frame, or at once for a step of no frames (unless an
        // ad covers the app: then, as on a timeline, they wait until it closes).
        if (frames == 0 && !world_->suspended()) player_.applyDue(*world_, now());
        for (long long i = 0; i < frames; ++i)
            if (!frame()) break;
    } catch (const app::ActionError& e) {
        player_.dropPending();
        ojson a = answer();
        ojson out{{"error", where + ": " + e.what() + " (the actions after it were not applied, and no more frames run)"}};
        for (auto& [k, v] : a.items()) out[k] = v;
        return out;
    }
    return answer();
}

int Runner::serve() {
    std::signal(SIGPIPE, SIG_IGN);  // a write to a closed pipe fails instead of ending the process
    prepare();
    std::vector<ojson> events;
    collect_ = &events;
    start();  // the start's events go with the first answer
    std::string line;
    bool quit = false;
    for (long long number = 1; !quit && std::getline(std::cin, line); ++number) {
        ojson a = request(line, number, quit);
        std::string text = a.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        // A reader that went away ends the run as the end of input does.
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) break;
    }
    if (!quit) prefs_->save();  // the end of input ends the run too
    return 0;
}

}  // namespace

int run(const Options& options) {
    Runner r(options);
    try {
        if (options.serve) return r.serve();
        if (options.listObjects) return r.listObjects();
        if (!options.replay.empty()) return r.replay();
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
