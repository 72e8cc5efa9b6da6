/*
 * Forwards the menus' list and delete requests to one program-wide pair of callbacks; an unset
 * callback gives an empty list, or false with an error text.
 */
#include "state/StoredReplays.h"

namespace state {

namespace {
ReplayShelf& shelf() {
    static ReplayShelf s;
    return s;
}
}  // namespace

void setReplayShelf(ReplayShelf s) { shelf() = std::move(s); }

std::vector<StoredReplay> storedReplays(const std::string& build) {
    return shelf().list ? shelf().list(build) : std::vector<StoredReplay>{};
}

bool deleteStoredReplay(const StoredReplay& replay, std::string& error) {
    if (!shelf().remove) return error = "no replays are kept by this program", false;
    return shelf().remove(replay, error);
}

}  // namespace state
