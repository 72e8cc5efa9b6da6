/*
 * Prepares what a run needs before its first frame: the asset folder, the build, the preference
 * stores and the world. The stores are opened first, because makeWorld gives the world a pointer
 * to one and applies the control settings found in it. A control setting written later therefore
 * needs another applySettings to take effect. Command-line assignments are split at their first
 * equals sign and then go to the store or to the class registry.
 */
#include "app/shared/AppSetup.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "state/GameBuilds.h"
#include "state/GameState.h"
#include "platform/gui/GuiSystem.h"
#include "state/Settings.h"
#include "vehicle/VehicleControls.h"

namespace app {

std::filesystem::path assetRoot(const std::string& given) {
    if (!given.empty()) {
        std::filesystem::path root(given);
        // A folder that was named is final: when it does not fit, the search below is not used as
        // a fallback.
        if (!eng::isAssetRoot(root))
            throw SetupError(fmt::format("--assets {}: no asset folder there (expected a builds/ folder inside)", given));
        return root;
    }
    eng::AssetRootSearch search = eng::findAssetRoot(eng::assetRootCandidates());
    if (search.found) return *search.found;
    throw SetupError(fmt::format("no asset folder found (a folder with builds/ inside); looked in {}; "
                                 "name one with --assets DIR or $CONVOY_ASSETS",
                                 search.looked));
}

eng::Build loadBuild(const std::filesystem::path& root, const std::string& name, int scene) {
    std::vector<std::string> errors;
    eng::Build build = eng::Build::load(root, name, errors);
    // Only the first error is reported. It goes before the scene check, so that a build that
    // failed to load is not blamed on --scene.
    if (!errors.empty()) throw SetupError(errors.front());
    if (!build.find(scene)) throw SetupError(fmt::format("--scene {}: build {} has no scene at that position", scene, name));
    return build;
}

namespace {

namespace fs = std::filesystem;

// Both the first copy out of the campaign's store and the forwarding in openPrefs use this set, so
// the keys carried over are the ones later looked up in the settings store.
std::set<std::string, std::less<>> settingsKeys() {
    return {std::begin(state::keys::settings), std::end(state::keys::settings)};
}

// Keeps the value's type, so that an int carried over is not stored as a float or as text.
void writeValue(eng::PrefStore& store, const std::string& key, const eng::PrefValue& v) {
    if (auto* i = std::get_if<int>(&v)) store.setInt(key, *i);
    else if (auto* f = std::get_if<float>(&v)) store.setFloat(key, *f);
    else store.setString(key, std::get<std::string>(v));
}

// The settings store. A new one starts with the settings of the campaign's store: they are
// written to a store beside it, which is closed and then linked into place, so that the
// settings store never exists without them (a crash leaves at most a stray file). When the
// link cannot be made, they are written into the store once it is open; a value already there
// (another process was first) is kept.
std::unique_ptr<eng::PrefStore> openSettings(const fs::path& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is missing still counts as an
    // existing store and nothing is carried over.
    const bool fresh = !fs::exists(fs::symlink_status(path, ec));
    std::vector<std::pair<std::string, eng::PrefValue>> carried;
    if (fresh) {
        auto keys = settingsKeys();
        for (auto& [k, v] : eng::PrefStore::readFile(eng::PrefStore::defaultPath()))
            if (keys.contains(k)) carried.emplace_back(k, v);
    }
    if (!carried.empty()) {
        fs::path staged = path;
        // The process id keeps two programs starting together from sharing a staged file: process
        // 4321 writes to a name ending in ".new-4321".
        staged += fmt::format(".new-{}", ::getpid());
        auto removeStaged = [&] {
            // SQLite can leave these companion files beside a database, so they are removed along
            // with it.
            for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(fs::path(staged.string() + suffix), ec);
        };
        fs::create_directories(path.parent_path(), ec);
        removeStaged();  // a leftover of an earlier process that had this id
        bool written = false;
        {
            // The inner block closes the store before the link is made. If the store is not
            // durable, written stays false and the values go in through the last loop instead.
            eng::PrefStore store(staged);
            if (store.durable()) {
                for (auto& [k, v] : carried) writeValue(store, k, v);
                written = true;
            }
        }
        // link fails with EEXIST when the name is taken, where rename would replace the file, so
        // another process's store is left alone. The rename serves file systems that refuse hard
        // links. After a successful link the file has two names, and removing the staged one
        // leaves the data in place.
        if (written && ::link(staged.c_str(), path.c_str()) != 0 && errno != EEXIST && !fs::exists(path, ec))
            fs::rename(staged, path, ec);
        removeStaged();
    }
    auto store = std::make_unique<eng::PrefStore>(path);
    for (auto& [k, v] : carried)
        if (!store->has(k)) writeValue(*store, k, v);
    return store;
}

}  // namespace

fs::path progressStorePath(const std::string& build) { return state::progressStorePath(build); }

fs::path settingsStorePath() { return state::settingsStorePath(); }

std::unique_ptr<eng::PrefStore> openPrefs(const std::string& prefsPath, const std::string& build) {
    std::unique_ptr<eng::PrefStore> store;
    if (!prefsPath.empty()) {
        store = std::make_unique<eng::PrefStore>(fs::path(prefsPath));
    } else {
        store = std::make_unique<eng::PrefStore>(progressStorePath(build));
        store->forwardKeys(settingsKeys(), openSettings(settingsStorePath()));
    }
    // Runs once forwarding is set up, so that a settings key it writes reaches the shared store
    // and not the build's own.
    state::Settings::firstRun(*store);
    tellSavingProblems(*store);
    return store;
}

void tellSavingProblems(eng::PrefStore& store) {
    auto tell = [](const std::string& why) { eng::GuiSystem::showNotice("Progress cannot be saved: " + why); };
    store.setFailureListener(tell);
    // Asked after the listener is set: a problem found while opening came before there was anyone
    // to tell.
    if (std::string why = store.savingProblem(); !why.empty()) tell(why);
}

std::unique_ptr<eng::World> makeWorld(const std::filesystem::path& root, eng::PrefStore& prefs, unsigned long long seed,
                                      const eng::Build& build) {
    eng::WorldConfig cfg;
    cfg.assetRoot = root;
    cfg.prefs = &prefs;
    cfg.seed = seed;
    auto world = std::make_unique<eng::World>(cfg);
    world->setBuild(build);
    applySettings(*world);
    return world;
}

void applySettings(eng::World& world) {
    state::Settings::checkStored(world.prefs());
    state::Settings::applyControls(world);
    // Only ever switches the flag on. It belongs to the class, not to the world, so a true set
    // elsewhere stays when the controls drive with keys.
    if (!world.input().controls().drivesWithKeys()) VehicleControls::touch = true;
}

void writePref(eng::PrefStore& store, const std::string& arg) {
    // The first equals sign splits, so "A=b=c" stores "b=c" under "A". An empty key is refused,
    // while "A=" stores an empty string.
    auto eq = arg.find('=');
    if (eq == std::string::npos || eq == 0) throw SetupError(fmt::format("--pref {}: expected KEY=VALUE", arg));
    std::string key = arg.substr(0, eq), value = arg.substr(eq + 1);
    if (value.starts_with("s:")) {
        store.setString(key, value.substr(2));
        return;
    }
    int i = 0;
    auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), i);
    // The whole text must be used up: "1.5" stops at the dot and goes on to the float test,
    // "12abc" ends as a string. A number too large for an int also falls through to the float
    // test.
    if (ec == std::errc() && p == value.data() + value.size() && !value.empty()) {
        store.setInt(key, i);
        return;
    }
    char* end = nullptr;
    double d = std::strtod(value.c_str(), &end);
    // strtod also reads "inf" and "nan"; the finite test leaves those as strings.
    if (!value.empty() && end == value.c_str() + value.size() && std::isfinite(d)) {
        store.setFloat(key, static_cast<float>(d));
        return;
    }
    store.setString(key, value);
}

void setStatic(const std::string& arg) {
    auto eq = arg.find('=');
    if (eq == std::string::npos) throw SetupError(fmt::format("--static {}: expected Class.field=VALUE", arg));
    std::string name = arg.substr(0, eq), value = arg.substr(eq + 1);
    const eng::ClassValueInfo* cv = eng::Registry::instance().findClassValue(name);
    if (!cv) throw SetupError(fmt::format("--static {}: no class-level value \"{}\"", arg, name));
    // With exceptions off, a parse failure gives a discarded value to test for. So 3 is a number,
    // "3" in quotes is a string, and a bare fast becomes a string below.
    nlohmann::json j = nlohmann::json::parse(value, nullptr, false);
    if (j.is_discarded()) j = value;  // a bare word is a string
    std::string error;
    if (!cv->set(j, error)) throw SetupError(fmt::format("--static {}: {} is a {}: {}", arg, name, cv->typeName, error));
}

}  // namespace app
