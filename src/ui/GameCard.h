// GameCard: one game on the game chooser: the build it starts and how that build keeps its
// progress, which the card shows as a line ("Levels open: 4 of 15", and a race's best times).
// The card's object is a button (its tap starts the game) holding the game's picture, name and
// description; the progress line goes into the Text that `progressText` names.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/PrefStore.h"

class GameCard : public eng::Component {
    CONVOY_COMPONENT(GameCard)
public:
    using Values = std::vector<std::pair<std::string, eng::PrefValue>>;

    std::string build;
    std::string progressKey = "count";
    // true: the key counts the levels cleared (the next one is open); false: it names the
    // highest level open.
    bool countsCleared = true;
    int levelCount = 10;
    // The locks of the build's selection screen, on its last levels (a shared level scene
    // carries only the locks that play can open); -1: every level but the first has one.
    int locks = -1;
    // The build's levels are race tracks (scenes 1 ... levelCount) with stored best times.
    bool bestTimes = false;
    eng::Ref<eng::GameObject> progressText;

    // Levels open by the stored values: at least 1, at most levelCount. A value missing or of
    // another type reads as none stored.
    int levelsOpen(const Values& stored) const;
    // "Levels open: N of M", then on a second line the stored best times in track order, up to
    // the last track that has one, "--" for a track without ("Best: 1:23.50 · -- · 1:01.25"):
    // short enough for two lines of the chooser's smallest card.
    std::string progressLine(const Values& stored) const;
};
