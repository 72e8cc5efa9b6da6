/*
 * Turns run times into text and whole centiseconds, keeps each level's best time with the id of
 * the route it was driven on, and passes run ends and replay requests to one listener each.
 * recordBestTime reads through storedBestTime first and then decides what to write. The listeners
 * are shared by the whole program, and setting one replaces the one before.
 */
#include "state/RunTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"

namespace state {

std::string formatClock(double seconds) {
    if (seconds < 0) return "--";
    // The total is rounded once, before it is split, so a carry reaches the minutes: 59.999 gives
    // 6000 and prints 1:00.00, not 0:60.00.
    const long long cs = std::llround(seconds * 100.0);
    char out[48];
    std::snprintf(out, sizeof out, "%lld:%02lld.%02lld", cs / 6000, (cs / 100) % 60, cs % 100);
    return out;
}

// A negative time, which formatClock shows as none, becomes 0 here.
int centiseconds(double seconds) { return static_cast<int>(std::llround(std::max(0.0, seconds) * 100.0)); }

std::string bestTimeKey(int level) { return "bestTime" + std::to_string(level); }
std::string bestLayoutKey(int level) { return "bestLayout" + std::to_string(level); }

std::string layoutId(const std::vector<eng::Vec3>& points) {
    if (points.empty()) return {};
    // FNV-1a over the decimetre coordinates, in order.
    std::uint64_t h = 14695981039346656037ull;
    // Feeds in all eight bytes of the value, lowest first, so the id does not depend on the
    // machine's byte order.
    auto mix = [&h](long long v) {
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<std::uint64_t>(v >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    };
    for (const eng::Vec3& p : points) {
        // An x of 12.34 goes in as 123, and so does 12.31, which is why a shift that small keeps
        // the id.
        mix(std::llround(static_cast<double>(p.x) * 10.0));
        mix(std::llround(static_cast<double>(p.z) * 10.0));
    }
    char out[24];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

int storedBestTime(const eng::PrefStore& prefs, int level, std::string_view layout, bool* oldLayout) {
    if (oldLayout) *oldLayout = false;
    if (level < 1) return -1;
    const int v = prefs.getInt(bestTimeKey(level), -1);
    if (v <= 0) return -1;
    if (oldLayout && !layout.empty()) {
        const std::string stored = prefs.getString(bestLayoutKey(level));
        *oldLayout = !stored.empty() && stored != layout;
    }
    return v;
}

namespace {
std::function<void(eng::World&, const RunEnd&)>& runEndListener() {
    static std::function<void(eng::World&, const RunEnd&)> f;
    return f;
}
}  // namespace

void setRunEndListener(std::function<void(eng::World&, const RunEnd&)> listener) { runEndListener() = std::move(listener); }

void reportRunEnd(eng::World& world, const RunEnd& end) {
    // An empty std::function tests false, so the report is dropped when no listener is set.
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

BestTime recordBestTime(eng::PrefStore& prefs, int level, int centis, std::string_view layout) {
    BestTime r;
    if (level < 1) return r;
    r.previous = storedBestTime(prefs, level, layout, &r.oldLayout);
    r.best = r.previous;
    // With 6530 stored on this layout, a run of 6530 or 6600 leaves it and 6400 replaces it. If
    // the stored time is another layout's, even 6600 replaces it, but newBest stays false.
    if (r.previous < 0 || r.oldLayout || centis < r.previous) {
        prefs.setInt(bestTimeKey(level), centis);
        r.best = centis;
        r.newBest = !r.oldLayout;
    }
    // The layout goes after the time; a best of an older store is pinned to this layout.
    if (!layout.empty() && prefs.getString(bestLayoutKey(level)) != layout) prefs.setString(bestLayoutKey(level), layout);
    return r;
}

}  // namespace state
