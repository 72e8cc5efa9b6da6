#include "state/RunTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"

namespace state {

std::string formatClock(double seconds) {
    if (seconds < 0) return "--";
    const long long cs = std::llround(seconds * 100.0);
    char out[48];
    std::snprintf(out, sizeof out, "%lld:%02lld.%02lld", cs / 6000, (cs / 100) % 60, cs % 100);
    return out;
}

int centiseconds(double seconds) { return static_cast<int>(std::llround(std::max(0.0, seconds) * 100.0)); }

std::string bestTimeKey(int level) { return "bestTime" + std::to_string(level); }

int storedBestTime(const eng::PrefStore& prefs, int level) {
    if (level < 1) return -1;
    const int v = prefs.getInt(bestTimeKey(level), -1);
    return v > 0 ? v : -1;
}

namespace {
std::function<void(eng::World&, const RunEnd&)>& runEndListener() {
    static std::function<void(eng::World&, const RunEnd&)> f;
    return f;
}
}  // namespace

void setRunEndListener(std::function<void(eng::World&, const RunEnd&)> listener) { runEndListener() = std::move(listener); }

void reportRunEnd(eng::World& world, const RunEnd& end) {
    if (auto& f = runEndListener()) f(world, end);
}

namespace {
std::function<void(eng::World&, int)>& watchListener() {
    static std::function<void(eng::World&, int)> f;
    return f;
}
}  // namespace

void setWatchReplayListener(std::function<void(eng::World&, int level)> listener) { watchListener() = std::move(listener); }

void requestWatchReplay(eng::World& world, int level) {
    if (auto& f = watchListener()) f(world, level);
    else eng::Log::info("watch replay of level " + std::to_string(level) + ": this program shows no replays");
}

BestTime recordBestTime(eng::PrefStore& prefs, int level, int centis) {
    BestTime r;
    if (level < 1) return r;
    r.previous = storedBestTime(prefs, level);
    r.best = r.previous;
    if (r.previous < 0 || centis < r.previous) {
        prefs.setInt(bestTimeKey(level), centis);
        r.best = centis;
        r.newBest = true;
    }
    return r;
}

}  // namespace state
