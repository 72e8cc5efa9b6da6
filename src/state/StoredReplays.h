// StoredReplays: the kept replays of a game as its menus show them (ui/ReplayList.h).
//
// The program that runs the world decides where replays live (the desktop: its data folder or
// beside a --prefs file; convoy-sim: --replays DIR, else nowhere) and installs the shelf that
// lists and deletes them; without one, a game has no stored replays. The game's own classes see
// only this: a list of entries by level number, and a delete of one.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace state {

struct StoredReplay {
    int level = 0;                // the level number the player sees (the file's name)
    std::filesystem::path file;
    bool playable = false;        // readable, of this program's format, and its level unchanged
    double seconds = -1;          // the run's time, -1 when the file cannot be read
    std::string date;             // when it was kept: "2027-01-02 10:15" (local time)
    std::string problem;          // why it cannot be played (empty when playable)
};

struct ReplayShelf {
    // The kept replays of a build, by level number.
    std::function<std::vector<StoredReplay>(const std::string& build)> list;
    // Deletes one; false with `error` when it cannot.
    std::function<bool(const StoredReplay& replay, std::string& error)> remove;
};

// The one shelf (none by default: every list is empty, as with convoy-sim without --replays).
void setReplayShelf(ReplayShelf shelf);
std::vector<StoredReplay> storedReplays(const std::string& build);
bool deleteStoredReplay(const StoredReplay& replay, std::string& error);

}  // namespace state
