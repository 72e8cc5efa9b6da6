// RunTimes: the clock texts and the best-time rule of the result windows.
//
// A level's best time lives in its build's progress store under "bestTime<N>" (N the level
// number the player sees) as whole centiseconds. A run's time replaces it only when it is
// faster, or when the level has none yet (the key missing, or a value that is not a time: zero
// or below, as a damaged store might hold); a slower run leaves it.
//
// A best time belongs to the layout it was driven on: beside it, "bestLayout<N>" holds the
// layout's id (layoutId: a digest of the level's route, as a string). A stored best whose
// layout differs from the level's layout now is shown as the old layout's and never compared
// with: the next completion replaces it, whatever its time, and stores the new layout. A best
// time without a layout key (a store written before layouts were kept) counts as driven on the
// current layout, and the first run that sees it pins it there. An empty layout (a level
// without a route) leaves layouts out of the rule.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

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
// "bestLayout7" for level 7.
std::string bestLayoutKey(int level);

// The id of a layout made of these points: 16 hexadecimal digits of a digest of their x and z
// rounded to decimetres (height and float noise below that do not count); empty for none.
std::string layoutId(const std::vector<eng::Vec3>& points);

struct BestTime {
    int previous = -1;       // centiseconds stored before the run, -1 when there was none
    int best = -1;           // centiseconds stored after it
    bool newBest = false;    // the run's time was stored as a best on the same layout
    bool oldLayout = false;  // `previous` was driven on another layout (not compared with)
};

// Keeps a level's finished run: stores `centis` under bestTimeKey(level) (and `layout` under
// bestLayoutKey(level)) when it is faster than the stored time on the same layout, when none is
// stored, or when the stored one belongs to another layout. Level numbers below 1 store nothing.
// The time is written before the layout, so a run cut off between the two leaves a time that
// reads as the old layout's, never an old time under the new layout.
BestTime recordBestTime(eng::PrefStore& prefs, int level, int centis, std::string_view layout = {});

// The stored best time of a level in centiseconds, -1 when none is stored; `oldLayout` (when
// given) tells whether it was driven on a layout other than `layout`.
int storedBestTime(const eng::PrefStore& prefs, int level, std::string_view layout = {}, bool* oldLayout = nullptr);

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
