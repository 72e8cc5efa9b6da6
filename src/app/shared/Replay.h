// Replay: a level's run kept to be played again, watched, and raced as a ghost.
//
// The engine is deterministic: the same scenes, stores, class-level values, random numbers,
// input and frame deltas give the same run. A replay keeps all of it from the moment a level
// scene starts (World::onSceneStarting) to the frame its run completes:
//   header      format version, program version, build, scene position and name, level number,
//               a hash of the scene file and the templates and materials it uses (with their
//               paths), the class-level values, both stores' keys, the controls, the screen,
//               the seed, the random generator's state and the clock at the start, and the
//               completion frame and time
//   deltas      every frame's raw delta, as the program passed it to the world
//   inputs      every write of a source into the Input between frames (keys, axes, buttons,
//               touches, tilt, the pointer, the pad as the mapping read it, focus), by frame;
//               what game code writes during a frame (the autopilot) is its own again in the
//               replay, since Autopilot.enabled is among the class-level values
//   trajectory  the player vehicle's position and rotation ten times a scaled second
// docs/replays.md describes the file. The recorder (ReplayRecorder) keeps a completed run
// that is its level's best (state::RunEnd), written atomically to DIR/BUILD/LEVEL.json; the
// same recorder puts the stored best run's ghost into the next run of the level.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/input/Input.h"
#include "state/StoredReplays.h"

namespace eng {
class GameObject;
class PrefStore;
class World;
struct Material;
}  // namespace eng

namespace app {

// The format this program writes and reads; a file of another is refused.
inline constexpr int kReplayFormat = 1;

struct ReplayInput {
    long long frame = 0;      // before the frame of this index (0: the level's first)
    bool screen = false;      // a change of the screen's size instead of an input event
    eng::Vec2 size{0, 0};     // screen
    eng::InputEvent event;
};

struct ReplaySample {
    double t = 0;             // scaled seconds since the level started
    eng::Vec3 position{0, 0, 0};
    eng::Quat rotation{1, 0, 0, 0};
};

struct Replay {
    int format = kReplayFormat;
    std::string program;      // the version line of the program that recorded it
    std::string build;
    int scene = 0;
    std::string sceneName;
    int level = 0;
    std::string sceneHash;
    std::vector<std::string> files;  // the hashed files, relative to the asset folder
    unsigned long long seed = 1;
    std::string random;       // the engine generator's state at the start
    double startTime = 0, startUnscaled = 0;
    float timeScale = 1;
    eng::Vec2 screen{1280, 720};
    nlohmann::json classValues = nlohmann::json::object();  // "Class.field": value
    nlohmann::json prefs = nlohmann::json::object();        // key: value, both stores
    nlohmann::json controls = nlohmann::json::object();
    long long completionFrame = 0;  // frames from the start to the one the run completed in (1: the first)
    double completionTime = 0;      // the run's time (LevelClock's, or the race's)
    std::vector<double> deltas;
    std::vector<ReplayInput> inputs;
    std::vector<ReplaySample> trajectory;

    nlohmann::ordered_json toJson() const;
    // Reads a replay; on failure `error` says what is wrong and where. A format other than
    // kReplayFormat is refused before anything else is read.
    static std::optional<Replay> fromJson(const nlohmann::json& doc, std::string& error);
    // The pose at scaled time t since the start, interpolated between samples (held at the ends).
    std::optional<ReplaySample> poseAt(double t) const;
};

// A hash (64-bit FNV-1a, 16 hex digits) of the files (paths relative to `root`), each with its
// path, in the order given; a file that is not there counts as missing (so that its coming
// back, or another taking its place, changes the hash too).
std::string hashFiles(const std::filesystem::path& root, const std::vector<std::string>& files);

// Writes `text` to `path` atomically: a file beside it, synced, renamed over it, the folder
// synced. `progress` (tests) hears the bytes written so far after each piece. False with
// `error` when it cannot.
bool writeFileAtomically(const std::filesystem::path& path, const std::string& text, std::string& error,
                         const std::function<void(std::size_t)>& progress = nullptr);

// Moves a refused replay aside (FILE.refused, FILE.refused-2, ...), keeping it; returns where.
std::filesystem::path moveAside(const std::filesystem::path& file);

// DIR/BUILD/LEVEL.json.
std::filesystem::path replayPath(const std::filesystem::path& dir, const std::string& build, int level);
// The desktop's folder: $XDG_DATA_HOME/convoy/replays (~/.local/share/convoy/replays).
std::filesystem::path desktopReplayDir();

// Reads and checks a replay file: readable, JSON, the known format, and its scene's files
// unchanged under `assetRoot`. Nothing when refused; `error` says why, and `aside` is set when
// the refusal is one that sets the file aside (unknown format, changed scene, damaged file).
std::optional<Replay> loadReplay(const std::filesystem::path& file, const std::filesystem::path& assetRoot,
                                 std::string& error, bool& aside);

// The kept replays of `build` under `dir` (DIR/BUILD/LEVEL.json, LEVEL a level number; other
// files, folders and the moved-aside ones are not replays), by level number, each read and
// checked as loadReplay does (a damaged or stale one is listed with its problem, never moved).
std::vector<state::StoredReplay> listReplays(const std::filesystem::path& dir, const std::string& build,
                                             const std::filesystem::path& assetRoot);
// Installs the shelf of the game's menus (state::setReplayShelf) on `dir` (empty: no replays
// are kept, every list is empty); uninstallReplayShelf takes it away.
void installReplayShelf(const std::filesystem::path& dir, const std::filesystem::path& assetRoot);
void uninstallReplayShelf();

// Puts a fresh world, before its scene loads, in the state the replay's run started from:
// class-level values, the store's keys, the controls, the random numbers, the clock and the
// screen. The store should be empty (an in-memory one).
void startReplayWorld(eng::World& world, eng::PrefStore& store, const Replay& replay);
// The inputs of frame `frame` (from index `next` on, which it moves past them) into the world.
void applyReplayInputs(eng::World& world, const Replay& replay, std::size_t& next, long long frame);

// Records level runs of a world and keeps the best; shows the best run's ghost.
class ReplayRecorder {
public:
    struct Config {
        std::filesystem::path dir;        // empty: nothing is written, and no ghost is read
        std::filesystem::path assetRoot;
        std::string program;              // the version line
        unsigned long long seed = 1;
        bool ghosts = true;               // ghosts may be shown (the settings' switch is read too)
    };
    explicit ReplayRecorder(Config config);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // Hooks the world's input and scene starts and the run ends; `build` gives the running build's name.
    void attach(eng::World& world, std::function<std::string()> build);
    void detach();
    // Just before world.frame(raw) and just after it.
    void beforeFrame(double raw);
    void afterFrame();
    // A call or move of a timeline touched the run: it is not kept.
    void touched() { touched_ = true; }

    bool recording() const { return recording_; }
    // The file the last kept run went to (empty: none yet).
    const std::filesystem::path& lastWritten() const { return lastWritten_; }
    // The ghost of the running level, or nullptr.
    eng::GameObject* ghost() const;

private:
    void sceneStarting(int index);
    void tap(const eng::InputEvent& e);
    void runEnded(eng::World& world, int level, double seconds, bool newBest);
    void keep();
    void makeGhost();
    void moveGhost();

    Config config_;
    eng::World* world_ = nullptr;
    std::function<std::string()> build_;
    bool recording_ = false, inFrame_ = false, touched_ = false;
    Replay run_;
    long long frames_ = 0;
    std::vector<ReplayInput> pending_;
    std::vector<std::pair<std::string, eng::InputEvent>> last_;  // each channel's last write
    double nextSample_ = 0;
    bool completed_ = false;
    bool completedBest_ = false;
    bool toldFailure_ = false;
    std::filesystem::path lastWritten_;
    // The ghost: its best run, its materials, and whether it is still to be made.
    std::optional<Replay> ghostRun_;
    bool ghostPending_ = false;
    eng::Ref<eng::GameObject> ghostObject_;
    std::vector<std::unique_ptr<eng::Material>> ghostMaterials_;
};

}  // namespace app
