// LevelClock: the time of a level's run and what the result windows say about it.
//
// One per level scene, on an object that lives as long as the level (its canvas). The run's
// time is the scaled time from the level's first frame to the frame its finish is reached: the
// frame the complete window comes up, or the frame a detector that waits before its window
// reports the finish (reportFinish). Time stands still while the level does (pause, windows:
// time scale 0), so pauses count for nothing. When a complete window of `completeWindows` comes
// up, the time is kept as the level's best under "bestTime<N>" when faster (state/RunTimes.h)
// and its line in `completeTexts` (same position) tells the time, the best time or "New best!",
// and, with a `targetTime`, whether the target was met. When a fail window of `failWindows`
// comes up, its line in `failTexts` gives the reason (the last FailCause the player touched in
// the `causeSeconds` before, else the window's `failReasons` entry) and the time and best.
//
// A best time belongs to the level's layout: the layout id (state::layoutId) of the scene's
// live LevelRoute, the drive the level is made of, is kept beside it under "bestLayout<N>"; a
// best of another layout is told as the old layout's and not compared with (state/RunTimes.h).
//
// With a time limit (`timeLimits`, entry N - 1 for level N, in scaled seconds), the level fails
// when its run reaches the limit without a result: `timeoutWindow` (one of `failWindows`)
// comes up, the game stands still (time scale 0) and the window gives `timeoutReason`.
//
// The level number N is `level`, else the class-level number named by `levelFrom` ("Levels",
// "Levelselection", "Play_Level", "level_Selection") when the result comes, else the scene's
// position. With `title` set, the level's number and name ("Level 3: Harbour Run", the name
// from `titles`, entry N - 1, when there is one) are written there at the start, and with
// `titleSeconds` the title's object is hidden that many scaled seconds later.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "state/RunTimes.h"

namespace eng {
class Text;
}

class LevelClock : public eng::Component {
    CONVOY_COMPONENT(LevelClock)
public:
    using ObjectRef = eng::Ref<eng::GameObject>;
    int level = 0;
    std::string levelFrom;
    std::vector<ObjectRef> completeWindows;
    std::vector<eng::Ref<eng::Text>> completeTexts;
    std::vector<ObjectRef> failWindows;
    std::vector<eng::Ref<eng::Text>> failTexts;
    std::vector<std::string> failReasons;
    float targetTime = 0;    // seconds; 0: the level has no target time
    float causeSeconds = 4;  // how long a touched FailCause stays the reason
    eng::Ref<eng::Text> title;
    std::vector<std::string> titles;
    float titleSeconds = 0;  // the title's object is hidden after this many scaled seconds; 0: it stays
    std::vector<float> timeLimits;  // seconds, entry N - 1 for level N; 0 or none: no limit
    ObjectRef timeoutWindow;
    std::string timeoutReason = "Time ran out.";

    // The clock of the world's level, or nullptr.
    static LevelClock* of(eng::World& world);
    // A detector reached the level's finish this frame (its window comes later).
    static void reportFinish(eng::World& world);
    // The player touched something that ends the level, for the reason given.
    static void reportCause(eng::World& world, const std::string& reason);

    // The run's scaled seconds so far (or until its end), and whether it ended.
    double elapsed() const;
    bool finished() const { return finishedAt_ >= 0; }
    bool failed() const { return failed_; }
    // The level number the result is stored under.
    int levelNumber() const;
    const state::BestTime& best() const { return best_; }
    // The level's time limit in seconds, 0 for none; the seconds left of it (-1 without one).
    float timeLimit() const;
    double timeLeft() const;
    // The layout id of the level now (its live LevelRoute's), empty without a route.
    std::string layout() const;
    // The line written into the complete or fail window.
    const std::string& resultLine() const { return line_; }

private:
    void onStart() override;
    void onAfterFrame() override;

    void finishNow();
    void complete(std::size_t window);
    void fail(std::size_t window);
    void writeTitle();
    void timeOut();

    double startedAt_ = 0;
    double finishedAt_ = -1;
    bool resulted_ = false;
    bool failed_ = false;
    bool titled_ = false;
    bool titleHidden_ = false;
    std::string cause_;
    double causeAt_ = -1;
    state::BestTime best_;
    std::string line_;
};
