// RunTimes: the clock texts and the best-time rule of the result windows.
//
// A level's best time lives in its build's progress store under "bestTime<N>" (N the level
// number the player sees) as whole centiseconds. A run's time replaces it only when it is
// faster, or when the level has none yet (the key missing, or a value that is not a time: zero
// or below, as a damaged store might hold); a slower run leaves it.
#pragma once

#include <functional>
#include <string>

namespace eng {
class PrefStore;
class World;
}

namespace state {

// m:ss.cc, the minutes unbounded ("1:05.30", "12:00.00"); "--" for a negative time (none).
std::string formatClock(double seconds);

// The time rounded to whole centiseconds (halves up).
int centiseconds(double seconds);

// "bestTime7" for level 7.
std::string bestTimeKey(int level);

struct BestTime {
    int previous = -1;     // centiseconds stored before the run, -1 when there was none
    int best = -1;         // centiseconds stored after it
    bool newBest = false;  // the run's time was stored
};

// Keeps a level's finished run: stores `centis` under bestTimeKey(level) when it is faster than
// the stored time or none is stored. Level numbers below 1 store nothing.
BestTime recordBestTime(eng::PrefStore& prefs, int level, int centis);

// The stored best time of a level in centiseconds, -1 when none is stored.
int storedBestTime(const eng::PrefStore& prefs, int level);

// A level's run reached its finish: told by LevelClock when a complete window comes up and by
// RaceLaps when the race's result is written, in the frame it happens. `newBest`: the run's
// time was kept as the level's best (the race's under its own key). A replay's recorder listens.
struct RunEnd {
    int level = 0;         // the level number the player sees (the race: the track's scene position)
    double seconds = 0;    // the run's time
    bool newBest = false;
};
// The one listener (none by default); it is told of every world's runs.
void setRunEndListener(std::function<void(eng::World&, const RunEnd&)> listener);
void reportRunEnd(eng::World& world, const RunEnd& end);

// The player asked to watch the level's kept best run (a complete window's "Watch replay"): the
// one listener (the desktop) shows it; without one the request is logged.
void setWatchReplayListener(std::function<void(eng::World&, int level)> listener);
void requestWatchReplay(eng::World& world, int level);

}  // namespace state
