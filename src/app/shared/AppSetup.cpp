#include "app/shared/AppSetup.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace app {

std::filesystem::path assetRoot(const std::string& given) {
    if (!given.empty()) {
        std::filesystem::path root(given);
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
    if (!errors.empty()) throw SetupError(errors.front());
    if (!build.find(scene)) throw SetupError(fmt::format("--scene {}: build {} has no scene at that position", scene, name));
    return build;
}

std::unique_ptr<eng::PrefStore> openPrefs(const std::string& prefsPath) {
    return std::make_unique<eng::PrefStore>(prefsPath.empty() ? eng::PrefStore::defaultPath()
                                                              : std::filesystem::path(prefsPath));
}

std::unique_ptr<eng::World> makeWorld(const std::filesystem::path& root, eng::PrefStore& prefs, unsigned long long seed,
                                      const eng::Build& build) {
    eng::WorldConfig cfg;
    cfg.assetRoot = root;
    cfg.prefs = &prefs;
    cfg.seed = seed;
    auto world = std::make_unique<eng::World>(cfg);
    world->setBuild(build);
    return world;
}

void writePref(eng::PrefStore& store, const std::string& arg) {
    auto eq = arg.find('=');
    if (eq == std::string::npos || eq == 0) throw SetupError(fmt::format("--pref {}: expected KEY=VALUE", arg));
    std::string key = arg.substr(0, eq), value = arg.substr(eq + 1);
    if (value.starts_with("s:")) {
        store.setString(key, value.substr(2));
        return;
    }
    int i = 0;
    auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), i);
    if (ec == std::errc() && p == value.data() + value.size() && !value.empty()) {
        store.setInt(key, i);
        return;
    }
    char* end = nullptr;
    double d = std::strtod(value.c_str(), &end);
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
    nlohmann::json j = nlohmann::json::parse(value, nullptr, false);
    if (j.is_discarded()) j = value;  // a bare word is a string
    std::string error;
    if (!cv->set(j, error)) throw SetupError(fmt::format("--static {}: {} is a {}: {}", arg, name, cv->typeName, error));
}

}  // namespace app
