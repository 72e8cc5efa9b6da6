/*
 * Counts laps, ranks the cars and writes the results of a race. The player's laps come from
 * passing checkpoints in order, the opponents' from the distance they have travelled. To compare
 * both, positions are turned into distances along the first opponent's path, measured from the
 * first checkpoint. onStart prepares the starting offsets that updateOpponents and position rely
 * on; each frame then counts, shows lap and place, and checks for the result window. Once the
 * results are written, all counting stops.
 */
#include "race/RaceLaps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/Text.h"
#include "platform/sdk/physics/PathFollower.h"
#include "race/LapTimer.h"
#include "state/RunTimes.h"

CONVOY_REGISTER(RaceLaps) {
    c.summary("The rules of a race over several laps, on the track's root: the player must pass the checkpoints in "
              "order, each within checkpointRadius, for a lap to count; the last lap switches the finish block on. "
              "Each frame it shows the player's lap and position; when the result window shows, it writes the "
              "results (times and best laps) and keeps the player's best time.");
    c.field("laps", &RaceLaps::laps)
        .meaning("How many laps the race has.");
    c.field("checkpoints", &RaceLaps::checkpoints)
        .meaning("The checkpoints in order; the first is the start-finish line.");
    c.field("checkpointRadius", &RaceLaps::checkpointRadius)
        .meaning("How near in metres the player must pass each checkpoint.");
    c.field("player", &RaceLaps::player)
        .meaning("The player's car.");
    c.field("opponents", &RaceLaps::opponents)
        .meaning("The opponents' PathFollowers, for their laps and positions.");
    c.field("finish", &RaceLaps::finish)
        .meaning("The finish block at the line, switched on for the last lap; its detector ends the race.");
    c.field("clock", &RaceLaps::clock)
        .meaning("The LapTimer whose clock times the race.");
    c.field("startDelay", &RaceLaps::startDelay)
        .meaning("Seconds from the scene's start to the release, where race times begin.");
    c.field("lapText", &RaceLaps::lapText)
        .meaning("The Text that shows \"Lap 2/3\".");
    c.field("positionText", &RaceLaps::positionText)
        .meaning("The Text that shows \"Pos 1/4\".");
    c.field("resultWindow", &RaceLaps::resultWindow)
        .meaning("The result window; when it shows, the results are written.");
    c.field("resultText", &RaceLaps::resultText)
        .meaning("The Text the result lines go into (only the best time's line with resultColumns).");
    c.field("resultColumns", &RaceLaps::resultColumns)
        .meaning("The results table's column Texts, in order: place, car, race time, best lap; a line per car in "
                 "finishing order (optional).");
}

std::string RaceLaps::formatTime(float seconds) {
    // A negative value stands for "no time yet"; onStart fills the opponents' best laps and finish
    // times with -1.
    if (seconds < 0) return "--";
    // Rounding to hundredths before splitting keeps the carry right: 59.999 becomes 1:00.00, not
    // 0:60.00. For example, 83.456 gives 8346 hundredths and so 1:23.46.
    int cs = static_cast<int>(std::lround(seconds * 100.0f));
    char out[32];
    std::snprintf(out, sizeof out, "%d:%02d.%02d", cs / 6000, (cs / 100) % 60, cs % 100);
    return out;
}

// The clock runs from the scene's start, so the delay is taken off; until the release the race
// time stays at 0.
float RaceLaps::raceTime() const { return clock ? std::max(0.0f, clock->timer - startDelay) : 0.0f; }

float RaceLaps::trackLength() const {
    // The first opponent's path is the measure for every car. Without it the length is 0,
    // opponents' laps are not counted and the player's place stays 1.
    PathFollower* f = opponents.empty() ? nullptr : opponents.front().get();
    return f ? f->length() : 0.0f;
}

void RaceLaps::onStart() {
    // The block is switched off here so that it cannot end the race before the last lap.
    if (finish) finish->setActive(false);
    std::size_t n = opponents.size();
    oppStart_.assign(n, 0);
    oppBestLap_.assign(n, -1);
    oppLapStart_.assign(n, 0);
    oppLaps_.assign(n, 0);
    oppFinish_.assign(n, -1);
    PathFollower* line = opponents.empty() ? nullptr : opponents.front().get();
    if (line && !checkpoints.empty() && checkpoints.front()) {
        line->BuildPath();
        lineAt_ = line->nearestDistance(checkpoints.front()->position());
    }
    float length = trackLength();
    for (std::size_t i = 0; i < n; ++i) {
        PathFollower* f = opponents[i].get();
        if (!f || length <= 0) continue;
        f->BuildPath();
        // The offset is wrapped to within half a lap either way. On a 1000 m track with the line
        // at 10, a car at 990 gets -20, so it is 20 m behind the line; left at 980, it would
        // complete a lap after only 20 m. The wrap uses the first opponent's length, so all
        // opponents need to follow the same loop.
        float rel = std::remainder(f->nearestDistance(f->transform().position()) - lineAt_, length);
        oppStart_[i] = rel;
    }
}

float RaceLaps::playerProgress() const {
    float length = trackLength();
    PathFollower* line = opponents.empty() ? nullptr : opponents.front().get();
    if (!player || !line || length <= 0) return 0;
    // Adding two lengths keeps the dividend positive, because fmod keeps the sign and would return
    // a negative remainder.
    float rel = std::fmod(line->nearestDistance(player->position()) - lineAt_ + 2 * length, length);
    // Before the first crossing, a car standing behind the line counts as negative: 980 of 1000
    // becomes -20.
    if (!started_) return rel > length / 2 ? rel - length : rel;
    // Just before the line at the end of a lap.
    if (next_ == 0 && rel < length / 2) rel += length;
    // The checkpoint radius can count a crossing a little before or after the car is level with
    // the line. If it is counted early, 995 of 1000 becomes -5 in the new lap; if it is still
    // pending, 5 becomes 1005 in the old one. Otherwise the progress would jump by a whole lap and
    // the place would flicker.
    if (next_ == 1 && rel > length / 2) rel -= length;
    return static_cast<float>(lapsDone_) * length + rel;
}

void RaceLaps::updateOpponents() {
    float length = trackLength();
    if (length <= 0) return;
    float now = raceTime();
    for (std::size_t i = 0; i < opponents.size(); ++i) {
        PathFollower* f = opponents[i].get();
        if (!f) continue;
        float progress = oppStart_[i] + f->travelled();
        // The loop catches up if a frame covers more than one lap. A car starting at -20 on a 1000
        // m track completes its first lap after 1020 m. Counting stops at the last lap, so the
        // finish time is set only once.
        while (oppLaps_[i] < laps && progress >= static_cast<float>(oppLaps_[i] + 1) * length) {
            float lap = now - oppLapStart_[i];
            if (oppBestLap_[i] < 0 || lap < oppBestLap_[i]) oppBestLap_[i] = lap;
            oppLapStart_[i] = now;
            ++oppLaps_[i];
            if (oppLaps_[i] == laps) oppFinish_[i] = now;
        }
    }
}

int RaceLaps::position() const {
    float length = trackLength();
    float mine = playerProgress();
    int pos = 1;
    for (std::size_t i = 0; i < opponents.size(); ++i) {
        PathFollower* f = opponents[i].get();
        if (!f || length <= 0) continue;
        // A finished opponent stays ahead whatever distance it shows. On equal distance the player
        // keeps the better place.
        if (oppFinish_[i] >= 0 || oppStart_[i] + f->travelled() > mine) ++pos;
    }
    return pos;
}

void RaceLaps::onFrame() {
    if (resultsWritten_) return;
    updateOpponents();
    if (player && !checkpoints.empty() && next_ < static_cast<int>(checkpoints.size())) {
        eng::Transform* cp = checkpoints[static_cast<std::size_t>(next_)].get();
        eng::Vec3 d = player->position() - (cp ? cp->position() : player->position());
        // Only the horizontal distance counts, so the height of a checkpoint marker does not
        // matter.
        if (cp && std::hypot(d.x, d.z) <= checkpointRadius) {
            if (next_ == 0) {
                float now = raceTime();
                // The first crossing only starts the timing, as the cars begin before the line;
                // each later one completes a lap. A race of three laps therefore takes four
                // crossings.
                if (started_ && lapsDone_ < laps) {
                    float lap = now - lapStart_;
                    if (bestLap_ < 0 || lap < bestLap_) bestLap_ = lap;
                    ++lapsDone_;
                }
                started_ = true;
                lapStart_ = now;
            }
            next_ = (next_ + 1) % static_cast<int>(checkpoints.size());
            // With three or more checkpoints, the finish block appears only after checkpoint 1 of
            // the last lap, when the car has left the line; switched on at the crossing itself, it
            // could catch the car at once. With fewer checkpoints the index is capped to the last
            // one.
            if (finish && started_ && lapsDone_ == laps - 1 && next_ == std::min<int>(2, static_cast<int>(checkpoints.size()) - 1))
                finish->setActive(true);
        }
    }
    // The clamp keeps the text at "Lap 3/3" once all three laps are done. It needs laps to be at
    // least 1, since std::clamp requires ordered bounds.
    if (lapText) lapText->text = "Lap " + std::to_string(std::clamp(lapsDone_ + 1, 1, laps)) + "/" + std::to_string(laps);
    if (positionText) positionText->text = "Pos " + std::to_string(position()) + "/" + std::to_string(opponents.size() + 1);
    // This check comes last, so a lap counted in this same frame is already in the results.
    if (resultWindow && resultWindow->activeInHierarchy()) writeResults();
}

void RaceLaps::writeResults() {
    resultsWritten_ = true;
    float now = raceTime();
    // The finish block stands at the line: the last lap ends here unless the line's radius
    // counted it a moment ago.
    if (lapsDone_ < laps) {
        float lap = now - lapStart_;
        if (bestLap_ < 0 || lap < bestLap_) bestLap_ = lap;
        lapsDone_ = laps;
    }
    results_.clear();
    // The player's time is never negative, so the sort treats the player as finished.
    results_.push_back({"You", now, bestLap_, static_cast<float>(laps) * trackLength(), laps});
    for (std::size_t i = 0; i < opponents.size(); ++i) {
        PathFollower* f = opponents[i].get();
        // An opponent still on its way keeps the time -1 and is listed with its current lap
        // instead.
        results_.push_back({f ? f->gameObject().name() : "?", oppFinish_[i], oppBestLap_[i],
                            f ? oppStart_[i] + f->travelled() : 0.0f, std::clamp(oppLaps_[i] + 1, 1, laps)});
    }
    // Finished cars by time, then the others by how far they got.
    std::stable_sort(results_.begin(), results_.end(), [](const Entry& a, const Entry& b) {
        // Times of 95, -1 and 90 sort to 90, 95, -1. The sort is stable and the player was added
        // first, so the player wins a tie.
        if ((a.time >= 0) != (b.time >= 0)) return a.time >= 0;
        if (a.time >= 0) return a.time < b.time;
        return a.progress > b.progress;
    });
    const bool table = !resultColumns.empty();
    std::string lines, columns[4];
    for (std::size_t i = 0; i < results_.size(); ++i) {
        const Entry& e = results_[i];
        const std::string time = e.time >= 0 ? formatTime(e.time)
                                             : "on lap " + std::to_string(e.lap) + "/" + std::to_string(laps);
        if (table) {
            const std::string cells[4] = {std::to_string(i + 1) + ".", e.name, time, formatTime(e.bestLap)};
            // Line breaks go between rows only, which keeps the rows of the separate column Texts
            // level with each other.
            for (int c = 0; c < 4; ++c) columns[c] += (i ? "\n" : "") + cells[c];
        } else {
            lines += std::to_string(i + 1) + ". " + e.name + "   " + time + "   best lap " + formatTime(e.bestLap) + "\n";
        }
    }
    // Fewer than four Texts leave out the last columns; any beyond the fourth are not written.
    for (std::size_t c = 0; c < resultColumns.size() && c < 4; ++c)
        if (resultColumns[c]) resultColumns[c]->text = columns[c];
    eng::PrefStore& prefs = world().prefs();
    std::string key = bestKey(world().sceneIndex());
    float best = prefs.getFloat(key, 0.0f);
    // A stored value of 0 means there is no best time yet, so the first result always counts as a
    // new best. Each scene has its own key.
    const bool beaten = best <= 0 || now < best;
    if (beaten) {
        prefs.setFloat(key, now);
        best = now;
    }
    lines += "Best time on this track: " + formatTime(best) + (beaten ? "   New best!" : "");
    if (resultText) resultText->text = lines;
    state::reportRunEnd(world(), state::RunEnd{world().sceneIndex(), now, beaten});
}

// The checkpoint the player passes next; the line on the last lap is the finish.
bool RaceLaps::currentTarget(state::LevelTarget& out) const {
    if (resultsWritten_ || next_ < 0 || next_ >= static_cast<int>(checkpoints.size())) return false;
    const eng::Transform* cp = checkpoints[static_cast<std::size_t>(next_)].get();
    if (!cp) return false;
    out.position = cp->position();
    // The started_ check matters in a race of one lap: lapsDone_ equals laps - 1 from the
    // beginning, and without it the first crossing would already be called the finish.
    out.kind = next_ == 0 && started_ && lapsDone_ == laps - 1 ? "finish" : next_ == 0 ? "line" : "checkpoint";
    return true;
}

void RaceLaps::rivals(std::vector<eng::Vec3>& out) const {
    // Positions are appended; anything already in the list stays.
    for (const auto& opponent : opponents)
        if (const PathFollower* car = opponent.get(); car && car->gameObject().isLive()) out.push_back(car->transform().position());
}
