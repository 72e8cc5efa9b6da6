// LiveReload: a level designer's save shows in the running game. It watches the running
// scene's file and the templates and material files it was built from (FileWatch, looked at
// every kPollSeconds), and when one of them changes loads the scene again in place
// (World::reloadSceneNow):
//   - the drawing camera keeps its position and orientation;
//   - the player's vehicle (a Player-tagged object with a Rigidbody, found at the same path in
//     the new scene) keeps its pose and its velocities, unless the save moved where it starts:
//     then it starts where the file now says;
//   - the new scene starts unpaused (time scale 1, the listener playing), as a scene started
//     from a menu does;
//   - a file with errors keeps the running scene (paused or not, as it was); the errors go to the log (each with its
//     file:line:col) and stay on screen (GuiSystem::showReport) until a good save loads.
// The old scene goes as any scene change's does: its sound sources leave the audio device,
// its bodies the physics world.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shared/FileWatch.h"
#include "platform/core/Math.h"

namespace eng {
class World;
}

namespace app {

class LiveReload {
public:
    static constexpr double kPollSeconds = 0.25;

    // After each frame (and once after the first scene load), with the run's clock in
    // unscaled seconds. `on`: whether live reload is wanted now (the command line or the
    // setting); while it is off nothing is watched, and turning it on starts from the files
    // as they are then. Returns true when it loaded the scene again.
    bool afterFrame(eng::World& world, double now, bool on);

    // What the last reload that failed reported (empty after a good one).
    const std::vector<std::string>& errors() const { return errors_; }
    const FileWatch& watch() const { return watch_; }

private:
    struct Pose {
        std::string path;
        eng::Vec3 position{0, 0, 0};
        eng::Quat rotation{};
    };
    void follow(eng::World& world);
    void reload(eng::World& world, const std::vector<std::filesystem::path>& changed);
    // The player's vehicles as they are now.
    static std::vector<Pose> vehicles(eng::World& world);
    // A file as the log names it: under the asset root, relative to it.
    static std::string shown(const std::filesystem::path& file, eng::World& world);

    FileWatch watch_;
    bool on_ = false;
    std::uint64_t loads_ = 0;  // World::loadsTried when the files were last taken
    double lastPoll_ = -1e9;
    std::vector<Pose> starts_;  // where the running scene's vehicles started
    std::vector<std::string> errors_;
};

}  // namespace app
