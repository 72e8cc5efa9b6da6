#include "app/sim/Sim.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "app/shared/AppSetup.h"
#include "app/sim/Timeline.h"
#include "app/sim/Trace.h"
#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/sdk/AdRuntime.h"

namespace sim {

using nlohmann::json;
using ojson = nlohmann::ordered_json;

namespace {

// [SECTION] Errors

struct BadInput : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// [SECTION] References: "/Path/To", "tag:NAME", "name:NAME"; a class name for a component

eng::GameObject* resolveObject(eng::World& w, const std::string& ref) {
    if (ref.starts_with("tag:")) return w.findWithTag(ref.substr(4));
    if (ref.starts_with("name:")) return w.find(ref.substr(5));
    if (ref.starts_with("/")) return w.findPath(ref);
    return nullptr;
}

eng::Component* resolveComponent(eng::World& w, const std::string& objectRef, const std::string& cls) {
    if (objectRef.empty()) return w.findComponent(cls, true);
    eng::GameObject* o = resolveObject(w, objectRef);
    return o ? o->getComponent(cls) : nullptr;
}

// A watch target: an object, or a field of a component that references one.
struct Watch {
    std::string text;
    std::string objectRef;  // object reference (plain watch) or the component's object (may be empty)
    std::string className;  // field watch
    std::string fieldName;
    const eng::FieldInfo* field = nullptr;
    bool reported = false;
    std::optional<bool> last;  // nullopt: did not resolve at the last report
};

Watch parseWatch(const std::string& text) {
    Watch w;
    w.text = text;
    std::string fieldPart;
    if (text.starts_with("tag:") || text.starts_with("name:")) {
        w.objectRef = text;
        return w;
    }
    if (text.starts_with("/")) {
        auto colon = text.rfind(':');
        if (colon == std::string::npos) {
            w.objectRef = text;
            return w;
        }
        w.objectRef = text.substr(0, colon);
        fieldPart = text.substr(colon + 1);
    } else {
        fieldPart = text;
    }
    auto dot = fieldPart.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == fieldPart.size())
        throw BadInput(fmt::format("--watch {}: expected an object (/Path, tag:NAME, name:NAME) or a field "
                                   "(/Path:Class.field, Class.field)",
                                   text));
    w.className = fieldPart.substr(0, dot);
    w.fieldName = fieldPart.substr(dot + 1);
    const eng::ClassInfo* cls = eng::Registry::instance().find(w.className);
    if (!cls) throw BadInput(fmt::format("--watch {}: unknown component class \"{}\"", text, w.className));
    w.field = cls->findField(w.fieldName);
    if (!w.field) throw BadInput(fmt::format("--watch {}: {} has no field \"{}\"", text, w.className, w.fieldName));
    if (!w.field->visitRefs)
        throw BadInput(fmt::format("--watch {}: {}.{} is a {}, not a reference to a scene object", text, w.className,
                                   w.fieldName, w.field->typeName));
    return w;
}

eng::GameObject* resolveWatch(eng::World& world, const Watch& w) {
    if (!w.field) return resolveObject(world, w.objectRef);
    eng::Component* c = resolveComponent(world, w.objectRef, w.className);
    if (!c) return nullptr;
    struct First : eng::RefVisitor {
        eng::World* world;
        eng::GameObject* found = nullptr;
        void visit(eng::SlotId& id, bool component) override {
            if (found) return;
            if (component) {
                if (auto* k = world->componentAt(id)) found = &k->gameObject();
            } else {
                found = world->objectAt(id);
            }
        }
    } first;
    first.world = &world;
    w.field->visitRefs(*c, first);
    return first.found;
}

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
    void apply(const Action& a);
    void afterFrame();
    // Unscaled seconds since start: the world's clock plus the time it spent suspended
    // (an ad covering the app), during which the world's own clock stands still.
    double now() const { return world_->time().unscaledTime + suspendedTime_; }
    std::uint64_t frame() const { return world_->time().frameCount; }

    const Options& o_;
    std::unique_ptr<eng::PrefStore> prefs_;
    std::unique_ptr<eng::World> world_;
    Trace trace_;
    std::vector<Action> actions_;
    std::vector<Watch> watches_;
    std::size_t nextAction_ = 0;
    bool releasePointer_ = false;
    double nextSample_ = 0;
    bool stateReported_ = false;
    float lastScale_ = 0, lastVolume_ = 0;
    bool lastPause_ = false;
    double suspendedTime_ = 0;
};

void Runner::apply(const Action& a) {
    eng::World& w = *world_;
    eng::Input& in = w.input();
    switch (a.kind) {
        case Action::Kind::Axis: in.setAxis(a.name, a.value); break;
        case Action::Kind::Button: in.setButton(a.name, a.held); break;
        case Action::Kind::Key: in.setKey(a.key, a.held); break;
        case Action::Kind::Tilt: in.setAcceleration(a.vec); break;
        case Action::Kind::Touch: in.setTouch(a.touchId, a.phase, a.point); break;
        case Action::Kind::Click:
            in.setPointer(a.point, true);
            releasePointer_ = true;
            break;
        case Action::Kind::Press: {
            // Pointer down on the widget's centre now, up after the frame: the UI hit-testing
            // decides who takes it (a lock covering the button, say).
            eng::GameObject* o = nullptr;
            if (!a.object.empty() && !(o = resolveObject(w, a.object)))
                throw BadInput(fmt::format("{}: no object {}", a.describe(), a.object));
            eng::Vec2 p{0, 0};
            if (!w.gui() || !w.gui()->pressPoint(w, o, a.object.empty() ? a.name : std::string(), p))
                throw BadInput(fmt::format("{}: {}", a.describe(),
                                           o ? "no active widget on " + a.object : "no active button bound to " + a.name));
            in.setPointer(p, true);
            releasePointer_ = true;
            break;
        }
        case Action::Kind::Call: {
            eng::Component* c = resolveComponent(w, a.object, a.component);
            if (!eng::Registry::instance().find(a.component))
                throw BadInput(fmt::format("{}: unknown component class \"{}\"", a.describe(), a.component));
            if (!c)
                throw BadInput(fmt::format("{}: no {} {}", a.describe(), a.component,
                                           a.object.empty() ? "in the scene" : "on " + a.object));
            const eng::OpInfo* op = c->classInfo().findOp(a.name);
            if (!op) throw BadInput(fmt::format("{}: {} has no operation \"{}\"", a.describe(), a.component, a.name));
            if (a.args.size() != op->paramTypes.size())
                throw BadInput(fmt::format("{}: {}.{} takes {} argument(s), got {}", a.describe(), a.component, a.name,
                                           op->paramTypes.size(), a.args.size()));
            std::vector<eng::OpArg> args;
            for (std::size_t i = 0; i < a.args.size(); ++i) {
                const json& v = a.args[i];
                const std::string& type = op->paramTypes[i];
                bool ok = (type == "string" && v.is_string()) || ((type == "int" || type == "bool") && (v.is_number_integer() || v.is_boolean())) ||
                          (type == "float" && v.is_number());
                if (!ok)
                    throw BadInput(fmt::format("{}: argument {} must be a {}", a.describe(), i + 1, type));
                if (v.is_string()) args.emplace_back(v.get<std::string>());
                else if (v.is_boolean()) args.emplace_back(v.get<bool>() ? 1 : 0);
                else if (type == "float") args.emplace_back(v.get<float>());
                else args.emplace_back(v.get<int>());
            }
            w.guarded(*c, [&] { op->call(*c, args); });
            break;
        }
        case Action::Kind::Move: {
            eng::GameObject* o = resolveObject(w, a.object);
            if (!o) throw BadInput(fmt::format("{}: no object {}", a.describe(), a.object));
            eng::Vec3 p = a.vec;
            if (!a.hasPosition) {
                eng::GameObject* t = resolveObject(w, a.to);
                if (!t) throw BadInput(fmt::format("{}: no object {}", a.describe(), a.to));
                p = t->transform().position();
            }
            o->transform().setPosition(p);
            if (auto* ph = w.physics()) ph->teleport(*o);
            break;
        }
    }
}

void Runner::afterFrame() {
    eng::World& w = *world_;
    if (releasePointer_) {
        w.input().setPointer(w.input().pointerPosition(), false);
        releasePointer_ = false;
    }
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
        eng::GameObject* o = resolveWatch(w, wt);
        std::optional<bool> active = o ? std::optional<bool>(o->activeInHierarchy()) : std::nullopt;
        if (!wt.reported) {
            if (!active) continue;  // reported once it first resolves
        } else if (active == wt.last) {
            continue;
        }
        wt.reported = true;
        wt.last = active;
        trace_.event(frame(), now(), "watch", ojson{{"target", wt.text}, {"active", active ? json(*active) : json(nullptr)}});
    }
    if (o_.sample && now() + 1e-9 >= nextSample_) {
        for (auto& wt : watches_)
            if (eng::GameObject* o = resolveWatch(w, wt)) {
                eng::Vec3 p = o->transform().position();
                auto r = [](float v) { return std::round(v * 1e4) / 1e4; };
                trace_.event(frame(), now(), "sample", ojson{{"target", wt.text}, {"position", {r(p.x), r(p.y), r(p.z)}}});
            }
        while (nextSample_ <= now() + 1e-9) nextSample_ += *o_.sample;
    }
}

int Runner::run() {
    eng::Log::setStderr(!o_.quiet);
    eng::Log::openFile();

    std::filesystem::path assetRoot = app::assetRoot(o_.assets);

    if (o_.check) {
        auto errors = eng::checkBuild(assetRoot, o_.build);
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
    if (o_.autopilot)
        throw BadInput("--autopilot: this build has no player vehicle to drive yet");

    int sw = 0, sh = 0;
    if (std::sscanf(o_.screen.c_str(), "%dx%d", &sw, &sh) != 2 || sw <= 0 || sh <= 0 || sw > 16384 || sh > 16384)
        throw BadInput(fmt::format("--screen {}: expected WIDTHxHEIGHT in pixels", o_.screen));
    if (o_.seconds && !(*o_.seconds >= 0)) throw BadInput("--seconds must not be negative");
    if (o_.frames && *o_.frames < 0) throw BadInput("--frames must not be negative");

    if (!o_.timeline.empty()) {
        std::string error;
        auto parsed = parseTimeline(readFile(o_.timeline, "--timeline"), o_.timeline, error);
        if (!parsed) throw BadInput(error);
        actions_ = std::move(*parsed);
        for (auto& a : actions_)
            if (a.kind == Action::Kind::Press && a.object.empty()) {
                auto dot = a.name.find('.');
                const eng::ClassInfo* cls = dot == std::string::npos ? nullptr : eng::Registry::instance().find(a.name.substr(0, dot));
                if (!cls || !cls->findOp(a.name.substr(dot + 1)))
                    throw BadInput(fmt::format("{}: \"{}\" is not a registered Class.operation", a.describe(), a.name));
            }
    }
    for (auto& t : o_.watches) watches_.push_back(parseWatch(t));
    if (!trace_.open(o_.trace)) throw BadInput(fmt::format("--trace {}: cannot be written", o_.trace));

    eng::Build build = app::loadBuild(assetRoot, o_.build, o_.scene);
    std::vector<std::string> errors;

    prefs_ = std::make_unique<eng::PrefStore>(o_.prefsPath.empty() ? eng::PrefStore::defaultPath()
                                                                    : std::filesystem::path(o_.prefsPath));
    eng::WorldConfig cfg;
    cfg.assetRoot = assetRoot;
    cfg.prefs = prefs_.get();
    cfg.seed = o_.seed;
    world_ = std::make_unique<eng::World>(cfg);
    eng::World& w = *world_;
    w.setScreenSize(eng::Vec2(sw, sh));
    w.setBuild(build);

    int logSink = eng::Log::addSink([this](eng::LogLevel level, std::string_view text) {
        trace_.event(world_ ? frame() : 0, world_ ? now() : 0, "log", ojson{{"level", eng::logLevelName(level)}, {"text", text}});
    });
    struct SinkGuard {
        int id;
        ~SinkGuard() { eng::Log::removeSink(id); }
    } guard{logSink};
    prefs_->setWriteListener([this](const std::string& key, const eng::PrefValue& v) {
        trace_.event(frame(), now(), "pref", ojson{{"key", key}, {"value", prefValue(v)}});
    });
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
        while (!w.suspended() && nextAction_ < actions_.size() && actions_[nextAction_].at <= now() + 1e-9)
            apply(actions_[nextAction_++]);
        bool suspended = w.suspended();
        double before = now();
        w.frame(o_.dt);
        if (suspended) suspendedTime_ += o_.dt;
        ads.advance(now() - before);  // the frame boundary at which ad events arrive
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
    } catch (const app::SetupError& e) {
        std::fprintf(stderr, "convoy-sim: %s\n", e.what());
        return 2;
    }
}

}  // namespace sim
