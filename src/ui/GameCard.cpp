#include "ui/GameCard.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/Registry.h"
#include "race/RaceLaps.h"

CONVOY_REGISTER(GameCard) {
    c.field("build", &GameCard::build);
    c.field("progressKey", &GameCard::progressKey);
    c.field("countsCleared", &GameCard::countsCleared);
    c.field("levelCount", &GameCard::levelCount).range(1, 100);
    c.field("locks", &GameCard::locks).range(-1, 100);
    c.field("bestTimes", &GameCard::bestTimes);
    c.field("progressText", &GameCard::progressText);
}

namespace {

template <class T> const T* storedAs(const GameCard::Values& stored, const std::string& key) {
    for (auto& [k, v] : stored)
        if (k == key) return std::get_if<T>(&v);
    return nullptr;
}

}  // namespace

int GameCard::levelsOpen(const Values& stored) const {
    const int* v = storedAs<int>(stored, progressKey);
    if (!countsCleared) return std::clamp(v ? *v : 1, 1, levelCount);
    const int lockCount = std::clamp(locks < 0 ? levelCount - 1 : locks, 0, levelCount - 1);
    const int opened = std::clamp(v ? *v : 0, 0, lockCount);
    return levelCount - (lockCount - opened);
}

std::string GameCard::progressLine(const Values& stored) const {
    std::string line = fmt::format("Levels open: {} of {}", levelsOpen(stored), levelCount);
    if (!bestTimes) return line;
    std::string times, pending;
    for (int track = 1; track <= levelCount; ++track) {
        if (track > 1) pending += " \u00b7 ";
        const float* best = storedAs<float>(stored, RaceLaps::bestKey(track));
        if (!best || !(*best > 0)) {
            pending += RaceLaps::formatTime(-1);
            continue;
        }
        times += pending + RaceLaps::formatTime(*best);
        pending.clear();
    }
    return times.empty() ? line : line + "\nBest: " + times;
}
