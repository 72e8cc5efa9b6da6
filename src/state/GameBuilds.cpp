/*
 * Maps build names to internal links and back, and to the files of their stores. buildLink and
 * linkedBuild share the scheme and prefix constants and must stay in step; only linkedBuild checks
 * a name against the game list. The store paths sit in the directory of the default preference
 * path.
 */
#include "state/GameBuilds.h"

#include <algorithm>
#include <iterator>

#include <fmt/format.h>

#include "platform/core/PrefStore.h"

namespace state {

namespace {

constexpr std::string_view kScheme = "convoy:";
constexpr std::string_view kBuildPrefix = "build/";

}  // namespace

bool isGame(std::string_view build) {
    return std::find(std::begin(games), std::end(games), build) != std::end(games);
}

std::string buildLink(std::string_view build) {
    if (build == hubBuild) return fmt::format("{}{}", kScheme, hubBuild);
    return fmt::format("{}{}{}", kScheme, kBuildPrefix, build);
}

bool isInternalLink(std::string_view url) { return url.starts_with(kScheme); }

std::optional<std::string> linkedBuild(std::string_view url) {
    if (!isInternalLink(url)) return std::nullopt;
    std::string_view rest = url.substr(kScheme.size());
    if (rest == hubBuild) return std::string(hubBuild);
    // "convoy:build/rally" gives "rally", while "convoy:build/hub" gives nothing, because the
    // chooser is not in games.
    if (rest.starts_with(kBuildPrefix) && isGame(rest.substr(kBuildPrefix.size())))
        return std::string(rest.substr(kBuildPrefix.size()));
    return std::nullopt;
}

std::filesystem::path progressStorePath(std::string_view build) {
    std::filesystem::path campaign = eng::PrefStore::defaultPath();
    if (build == "campaign") return campaign;
    return campaign.parent_path() / fmt::format("progress-{}.sqlite3", build);
}

std::filesystem::path settingsStorePath() { return eng::PrefStore::defaultPath().parent_path() / "settings.sqlite3"; }

}  // namespace state
