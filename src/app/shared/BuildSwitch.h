// BuildSwitch: the running program's move from one build to another (the game chooser
// starting a game, a game's More-games button returning to the chooser). A link or a call
// asks for it during a frame; the frame loop applies it between frames: the scene goes, with
// whatever the build kept across its scene loads (its ad manager and banner); the other
// build's scene list and progress store come in (unless the run keeps every key in one store,
// --prefs FILE); and the build's first scene opens.
//
// The program's links go through classifyLink: its own ("convoy:hub", "convoy:build/NAME")
// to the switch, web links (http, https) to the browser, anything else nowhere.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace eng {
class PrefStore;
class World;
}  // namespace eng

namespace app {

enum class LinkKind {
    Internal,  // one of the program's own links that names a game or the chooser
    Web,       // http:// or https://, without control characters
    Refused,   // anything else, an internal link to no game included
};
LinkKind classifyLink(const std::string& url);

class BuildSwitch {
public:
    // `prefsPath`: the run's one store (--prefs), or empty for the per-build stores.
    BuildSwitch(std::filesystem::path assetRoot, std::string prefsPath);

    // Routes a link opened by the game: an internal link asks for its build (a refused one
    // is logged) and is taken; false for any other link, which the caller opens or refuses.
    bool takeLink(const std::string& url);
    // Asks for a build; false (logged) when it is no game or the chooser, or not present.
    bool request(const std::string& build);
    bool pending() const { return pending_.has_value(); }

    // Between frames: moves the world to the requested build. `prefs` is the store the world
    // uses; with per-build stores it is replaced by the other build's (the old one is saved
    // and closed after the old scene has gone). When the other build's first scene does not
    // load, the errors are logged and the world goes back to the build it left. Returns
    // whether a switch was asked for (and tried).
    bool apply(eng::World& world, std::unique_ptr<eng::PrefStore>& prefs);

    // Called after every switch, with the build's name and its store (convoy-sim traces both).
    std::function<void(const std::string&, eng::PrefStore&)> onSwitched;

private:
    bool moveTo(eng::World& world, std::unique_ptr<eng::PrefStore>& prefs, const std::string& name);

    std::filesystem::path root_;
    std::string prefsPath_;
    std::optional<std::string> pending_;
};

}  // namespace app
