// RaceLaps: the rules of a race over `laps` laps, on the track's root object.
//
// The player's car must pass the checkpoints in order (entry 0 is the start-finish line, the
// others lie around the loop), each within `checkpointRadius`: a car that cuts a corner past a
// checkpoint gains nothing, as the next lap counts only once every checkpoint is passed. The
// first crossing of the line starts lap 1. When the last lap is under way and the first
// checkpoint after the line is passed, `finish` (a solid block at the line, whose detector
// ends the race on its first contact) is switched on.
//
// The opponents run along their path followers; their progress is their distance run from
// where they stood, measured from the line on the track curve of the first opponent, as is the
// player's. Each frame the HUD shows the player's lap ("Lap 2/3") and position ("Pos 1/4").
// Once `resultWindow` is shown, the results are written (each car's place, race time and best
// lap, counted from the release at `startDelay` on the LapTimer's clock; a car still racing has
// the lap it is on for a time) and the player's race time is kept as the track's best under
// "raceBest" and the scene position, when lower than the one stored. With `resultColumns` (the
// texts of a table's columns: place, car, time, best lap, each a line per car in finishing
// order) the table goes there and `resultText` takes the line of the track's best time alone;
// without them, `resultText` takes a line per car and the best time's line.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "state/LevelTarget.h"

namespace eng {
class Text;
}
class PathFollower;
class LapTimer;

class RaceLaps : public eng::Component, public state::TargetSource {
    CONVOY_COMPONENT(RaceLaps)
public:
    // The HUD's current target (state/LevelTarget.h).
    bool currentTarget(state::LevelTarget& out) const override;
    void rivals(std::vector<eng::Vec3>& out) const override;
    int laps = 3;
    std::vector<eng::Ref<eng::Transform>> checkpoints;
    float checkpointRadius = 12;
    eng::Ref<eng::Transform> player;
    std::vector<eng::Ref<PathFollower>> opponents;
    eng::Ref<eng::GameObject> finish;
    eng::Ref<LapTimer> clock;
    float startDelay = 5;
    eng::Ref<eng::Text> lapText;
    eng::Ref<eng::Text> positionText;
    eng::Ref<eng::GameObject> resultWindow;
    eng::Ref<eng::Text> resultText;
    std::vector<eng::Ref<eng::Text>> resultColumns;

    struct Entry {
        std::string name;
        float time = -1;     // race time at the finish, -1 while racing
        float bestLap = -1;  // -1 before a first lap is done
        float progress = 0;  // m from the line (negative behind it)
        int lap = 0;         // the lap it is on (1 ... laps) while racing
    };

    int lapsDone() const { return lapsDone_; }
    int nextCheckpoint() const { return next_; }
    // 1 for the leader.
    int position() const;
    bool finished() const { return resultsWritten_; }
    const std::vector<Entry>& results() const { return results_; }

    // The preference key of a track's best time.
    static std::string bestKey(int sceneIndex) { return "raceBest" + std::to_string(sceneIndex); }
    // m:ss.cc for a race time; "--" for none.
    static std::string formatTime(float seconds);

private:
    void onStart() override;
    void onFrame() override;

    float raceTime() const;
    float trackLength() const;
    float playerProgress() const;
    void updateOpponents();
    void writeResults();

    int lapsDone_ = 0;
    int next_ = 0;
    bool started_ = false;
    float lapStart_ = 0;
    float bestLap_ = -1;
    float lineAt_ = 0;  // the line's distance along the measuring curve
    std::vector<float> oppStart_;     // each opponent's progress at the start
    std::vector<float> oppBestLap_;
    std::vector<float> oppLapStart_;
    std::vector<int> oppLaps_;
    std::vector<float> oppFinish_;
    bool resultsWritten_ = false;
    std::vector<Entry> results_;
};
