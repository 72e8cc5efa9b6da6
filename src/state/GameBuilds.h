// GameBuilds: the games of the program (each a build of its own), the chooser build that lists
// them, the internal links through which a running program moves between them, and the files
// that keep each build's progress.
//
// Internal links: "convoy:hub" opens the game chooser, "convoy:build/NAME" starts the game
// NAME. A link naming anything but a game or the chooser leads nowhere.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace state {

// The games, in the chooser's order. Builds of assets/builds/ that are not listed here (the
// engine's test builds) are no games.
inline constexpr const char* games[] = {"campaign", "missions", "rally", "cargo", "rescue", "garage", "race"};
inline constexpr const char* hubBuild = "hub";

bool isGame(std::string_view build);

// The internal link that opens a build ("convoy:hub" for the chooser).
std::string buildLink(std::string_view build);
// Whether a link is one of the program's own ("convoy:..."), valid or not.
bool isInternalLink(std::string_view url);
// The build an internal link opens: a game or the chooser; nothing for any other link.
std::optional<std::string> linkedBuild(std::string_view url);

// The file of a build's progress store in the user's data folder ($XDG_DATA_HOME/convoy):
// prefs.sqlite3 for the campaign (the file it has always used), progress-NAME.sqlite3 for any
// other build.
std::filesystem::path progressStorePath(std::string_view build);
// The store of the settings that every build shares.
std::filesystem::path settingsStorePath();

}  // namespace state
