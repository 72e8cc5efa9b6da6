/*
 * Works out a card's progress line from a list of stored key and value pairs passed in by the
 * caller. levelsOpen turns the progress value into a number of open levels, and progressLine adds
 * the best times of race tracks. Both look values up through storedAs and change nothing.
 */
#include "ui/GameCard.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/Registry.h"
#include "race/RaceLaps.h"

CONVOY_REGISTER(GameCard) {
    c.summary("One game on the game chooser: the build it starts and how that build keeps its progress, which the "
              "card shows as a line (\"Levels open: 4 of 15\", and a race's best times). The card's object is a "
              "Button (a tap starts the game) holding the game's picture, name and description.");
    c.field("build", &GameCard::build)
        .meaning("The build the card starts (a file under assets/builds/).");
    c.field("progressKey", &GameCard::progressKey)
        .meaning("The stored key that holds the build's progress.");
    c.field("countsCleared", &GameCard::countsCleared)
        .meaning("Whether the key counts the levels cleared (the next is open), else it names the highest level open.");
    c.field("levelCount", &GameCard::levelCount).range(1, 100)
        .meaning("How many levels the build has.");
    c.field("locks", &GameCard::locks).range(-1, 100)
        .meaning("How many of the last levels carry a lock on the selection screen; -1: every level but the first.");
    c.field("bestTimes", &GameCard::bestTimes)
        .meaning("Whether the levels are race tracks with stored best times, shown on the card.");
    c.field("progressText", &GameCard::progressText)
        .meaning("The Text the progress line goes into.");
}

namespace {

// Gives null both for a missing key and for a value of another type, so callers handle the two
// alike.
template <class T> const T* storedAs(const GameCard::Values& stored, const std::string& key) {
    for (auto& [k, v] : stored)
        if (k == key) return std::get_if<T>(&v);
    return nullptr;
}

}  // namespace

int GameCard::levelsOpen(const Values& stored) const {
    const int* v = storedAs<int>(stored, progressKey);
    // Nothing stored counts as level 1. The clamp needs a levelCount of at least 1, where the
    // registered range starts.
    if (!countsCleared) return std::clamp(v ? *v : 1, 1, levelCount);
    const int lockCount = std::clamp(locks < 0 ? levelCount - 1 : locks, 0, levelCount - 1);
    const int opened = std::clamp(v ? *v : 0, 0, lockCount);
    // Open levels are all those without a remaining lock. With 15 levels, locks at -1 and 3
    // cleared, 14 locks less 3 leave 11, so 4 are open; with locks at 5 and 2 cleared, 12 are
    // open.
    return levelCount - (lockCount - opened);
}

std::string GameCard::progressLine(const Values& stored) const {
    std::string line = fmt::format("Levels open: {} of {}", levelsOpen(stored), levelCount);
    if (!bestTimes) return line;
    // pending collects separators and placeholders until a track with a time follows. If only
    // track 2 of 3 has one, track 1's placeholder is kept before it, and track 3's is never added.
    std::string times, pending;
    for (int track = 1; track <= levelCount; ++track) {
        if (track > 1) pending += " \u00b7 ";
        const float* best = storedAs<float>(stored, RaceLaps::bestKey(track));
        // Written as a negated comparison so that NaN, like zero and negative values, counts as no
        // time.
        if (!best || !(*best > 0)) {
            pending += RaceLaps::formatTime(-1);
            continue;
        }
        times += pending + RaceLaps::formatTime(*best);
        pending.clear();
    }
    return times.empty() ? line : line + "\nBest: " + times;
}
