/*
 * Moves the running world from one build to another in two steps. During a frame, a link or call
 * only records the name of the wanted build. Between frames, apply consumes that name and does the
 * work, because the move destroys the scene whose code may have asked for it. With per-build
 * stores, the caller's store pointer is replaced on the way.
 */
#include "app/shared/BuildSwitch.h"

#include <fmt/format.h>

#include "app/shared/AppSetup.h"
#include "platform/core/Build.h"
#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"
#include "platform/core/World.h"
#include "state/GameBuilds.h"

namespace app {

LinkKind classifyLink(const std::string& url) {
    if (state::isInternalLink(url)) return state::linkedBuild(url) ? LinkKind::Internal : LinkKind::Refused;
    if (!(url.starts_with("http://") || url.starts_with("https://"))) return LinkKind::Refused;
    // Bytes are read as unsigned, since with a signed char the UTF-8 bytes from 0x80 up would be
    // negative and pass for control characters.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return LinkKind::Refused;
    return url.size() > 8 ? LinkKind::Web : LinkKind::Refused;
}

BuildSwitch::BuildSwitch(std::filesystem::path assetRoot, std::string prefsPath)
    : root_(std::move(assetRoot)), prefsPath_(std::move(prefsPath)) {}

bool BuildSwitch::takeLink(const std::string& url) {
    if (!state::isInternalLink(url)) return false;
    if (auto build = state::linkedBuild(url)) request(*build);
    else eng::Log::warning(fmt::format("not opening \"{}\": it names no game", url));
    // Taken even when refused, so the caller does not try to open an internal link itself.
    return true;
}

bool BuildSwitch::request(const std::string& build) {
    if (!state::isGame(build) && build != state::hubBuild) {
        eng::Log::warning(fmt::format("build {} is no game: not starting it", build));
        return false;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(root_ / "builds" / (build + ".json"), ec)) {
        eng::Log::warning(fmt::format("build {} is not in {}: not starting it", build, (root_ / "builds").string()));
        return false;
    }
    // A later request replaces an earlier one that still waits; a refused request leaves it
    // standing.
    pending_ = build;
    return true;
}

bool BuildSwitch::apply(eng::World& world, std::unique_ptr<eng::PrefStore>& prefs) {
    if (!pending_) return false;
    std::string name = std::move(*pending_);
    // Moving out of an optional leaves it engaged, so it must be reset. Doing this before the move
    // keeps a request made while scenes unload or load for the next apply.
    pending_.reset();
    std::string from = world.build().name;
    if (moveTo(world, prefs, name)) return true;
    // The old name was copied before moveTo could replace the world's build. Going back opens that
    // build at scene 0.
    if (from != name && !from.empty()) moveTo(world, prefs, from);
    return true;
}

bool BuildSwitch::moveTo(eng::World& world, std::unique_ptr<eng::PrefStore>& prefs, const std::string& name) {
    std::vector<std::string> errors;
    // Loaded before anything is torn down, so a build file with errors ends the move with the
    // world untouched.
    eng::Build build = eng::Build::load(root_, name, errors);
    if (!errors.empty()) {
        for (auto& e : errors) eng::Log::error(e);
        return false;
    }
    eng::Log::info(fmt::format("starting build {}", name));
    // Everything of the build goes, the objects it kept across its scene loads (its ad
    // manager, say) too: the other build starts as it would on its own. The last callbacks
    // (disabled, destroyed) still see the store they ran with.
    world.unloadSceneNow(true);
    if (prefsPath_.empty()) {
        std::unique_ptr<eng::PrefStore> next = openPrefs({}, name);
        // The world gets the new store before the old one is saved and destroyed, so it is not
        // left pointing at a closed store.
        world.setPrefs(*next);
        prefs->save();
        prefs = std::move(next);
    }
    world.setBuild(std::move(build));
    if (onSwitched) onSwitched(name, *prefs);
    errors = world.loadSceneNow(0);
    for (auto& e : errors) eng::Log::error(e);
    return errors.empty();
}

}  // namespace app
