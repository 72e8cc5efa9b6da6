// AppSetup: what the programs do with their common command-line values before the first
// frame: find the asset folder, load the build, write --pref values to the store and set
// --static class-level values, open the preference stores. The rules are convoy-sim's (docs/convoy-sim.md): a --pref
// value is an int if it parses as one, else a float, else a string, and KEY=s:TEXT forces
// a string; a --static value is JSON, or a bare word taken as a string.
// Each function throws SetupError with a message that names the option and the problem.
#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/core/Build.h"

namespace eng {
class PrefStore;
class World;
}

namespace app {

struct SetupError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The asset folder: the given one, else the first of eng::assetRootCandidates() that holds a
// builds/ folder; when none does, the error names every place looked.
std::filesystem::path assetRoot(const std::string& given);
// The build's scene list; `scene` must be one of its positions.
eng::Build loadBuild(const std::filesystem::path& root, const std::string& name, int scene);
// The preference stores of a run. With --prefs, that one file holds every key. Otherwise the
// build's progress store holds its keys and forwards the settings keys (state::keys::settings)
// to the settings store that every build shares, all in the user's data folder
// ($XDG_DATA_HOME/convoy):
//   campaign        prefs.sqlite3 (the file the game has always used)
//   any other NAME  progress-NAME.sqlite3
//   settings        settings.sqlite3
// When the settings store does not exist yet, it is created holding the settings found in
// the campaign's store (which is only read). The first run writes "SoundOn" = "True" once
// (state::Settings::firstRun), so that the skid and engine sounds that key switches are on.
std::unique_ptr<eng::PrefStore> openPrefs(const std::string& prefsPath, const std::string& build);
// Shows the player, on screen, that progress is not reaching the disk: now where the open
// already found so, and at each later failure of the store's writes.
void tellSavingProblems(eng::PrefStore& store);
// The build's progress store file, and the settings store file.
std::filesystem::path progressStorePath(const std::string& build);
std::filesystem::path settingsStorePath();
// A world on the asset folder, the store and the seed, with the build's scene list and the
// stored control settings applied to its input.
std::unique_ptr<eng::World> makeWorld(const std::filesystem::path& root, eng::PrefStore& prefs, unsigned long long seed,
                                      const eng::Build& build);
// The stored control settings into the world's input; the stored touch mode also sets
// VehicleControls.touch (the cars' touch-and-tilt wheel scripts). --controls touch sets it too.
void applySettings(eng::World& world);
// KEY=VALUE into the store.
void writePref(eng::PrefStore& store, const std::string& arg);
// Class.field=VALUE into the registry's class-level value.
void setStatic(const std::string& arg);

}  // namespace app
