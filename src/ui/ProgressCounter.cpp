/*
 * Builds the progress line from the state of the level and writes it out only when a value in it
 * has changed. After each frame update() marks the steps and counted objects that are active,
 * gathers nine whole numbers and compares them with those of the last line. On a difference it
 * takes the template for the latest step and fills in the placeholders. The marks in reached_,
 * shownA_ and shownB_ outlast the objects' active state, so progress does not drop when an object
 * is hidden.
 */
#include "ui/ProgressCounter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "campaign/LevelRoute.h"
#include "missions/CheckpointController.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/Slider.h"
#include "platform/gui/Text.h"
#include "ui/LevelClock.h"

CONVOY_REGISTER(ProgressCounter) {
    c.summary("The HUD line of a level's progress and current step: the line after the last step object reached, with "
              "counts filled in ({a}/{A} objects of countA shown so far and in all, {b}/{B} likewise, {gate}/{gates} "
              "checkpoints passed, {life}/{lifeMax} a bar's value, {left} the metres of the level's route left, {clock} the "
              "time left before the level's time limit).");
    c.field("text", &ProgressCounter::text).meaning("Where the line is written.");
    c.field("steps", &ProgressCounter::steps)
        .meaning("Objects that come up as the level goes on, in that order; the last one that has been active picks "
                 "the line.");
    c.field("lines", &ProgressCounter::lines)
        .meaning("Entry 0 before any step is active, entry k while step k is the last active one.");
    c.field("countA", &ProgressCounter::countA).meaning("Objects counted by {a} once shown ({A}: how many).");
    c.field("countB", &ProgressCounter::countB).meaning("Objects counted by {b} once shown ({B}: how many).");
    c.field("checkpoints", &ProgressCounter::checkpoints)
        .meaning("The checkpoint chain that {gate} and {gates} count (optional).");
    c.field("bar", &ProgressCounter::bar).meaning("The bar whose value and maximum {life} and {lifeMax} show (optional).");
}

namespace {
void replaceAll(std::string& s, std::string_view from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contained the placeholder
    // could not loop forever.
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}
}  // namespace

// Sets a mark for each object that is active now and returns how many marks are set. Nothing here
// clears a mark, and a null reference does not gain one.
int ProgressCounter::seen(const std::vector<ObjectRef>& objects, std::vector<bool>& shown) {
    shown.resize(objects.size(), false);
    int n = 0;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (!shown[i] && objects[i] && objects[i]->activeInHierarchy()) shown[i] = true;
        n += shown[i] ? 1 : 0;
    }
    return n;
}

void ProgressCounter::onAfterFrame() { update(); }

int ProgressCounter::metresLeft() {
    eng::World& w = world();
    // The lengths to the end are summed once per live version, not each frame. Waypoints at z = 0,
    // 100 and 150 give routeAfter_ = {150, 50, 0}.
    if (routeVersion_ != w.liveVersion()) {
        routeVersion_ = w.liveVersion();
        route_ = w.findComponent<LevelRoute>();
        routeAfter_.clear();
        if (route_) {
            const auto& p = route_->waypoints;
            routeAfter_.assign(p.size(), 0.0f);
            // Runs backwards because each entry builds on the one after it. The test comes before
            // the decrement, so i ends at 1 and a route of no or one waypoint skips the loop.
            for (std::size_t i = p.size(); i-- > 1;)
                routeAfter_[i - 1] = routeAfter_[i] + std::hypot(p[i].x - p[i - 1].x, p[i].z - p[i - 1].z);
        }
    }
    lookup_.refresh(w);
    if (!route_ || !lookup_.player || route_->waypoints.empty()) return 0;
    const auto& p = route_->waypoints;
    const eng::Vec3 at = lookup_.player->transform().position();
    // The search starts from the last waypoint with 0 metres left, which also covers a route of a
    // single point. Only a strictly nearer segment replaces it.
    float nearest = std::hypot(at.x - p.back().x, at.z - p.back().z), left = 0;
    for (std::size_t i = 1; i < p.size(); ++i) {
        const float dx = p[i].x - p[i - 1].x, dz = p[i].z - p[i - 1].z, length2 = dx * dx + dz * dz;
        // Fraction of the segment at the player's foot point, held to 0..1 below so that it stays
        // between the two waypoints. Two waypoints on the same spot give 0 instead of a division
        // by zero.
        float t = length2 > 0 ? ((at.x - p[i - 1].x) * dx + (at.z - p[i - 1].z) * dz) / length2 : 0.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        const float d = std::hypot(at.x - p[i - 1].x - t * dx, at.z - p[i - 1].z - t * dz);
        if (d < nearest) {
            nearest = d;
            // Beside the first segment of that route, 30 metres along, t is 0.3 and 50 + 0.7 * 100
            // = 120 metres are left.
            left = routeAfter_[i] + (1 - t) * std::sqrt(length2);
        }
    }
    // The small deduction absorbs float noise: 120.0005 still shows 120, while 121 shows 130.
    return static_cast<int>(std::ceil(left / 10.0f - 1e-4f)) * 10;
}

int ProgressCounter::secondsLeft() {
    const LevelClock* clock = LevelClock::of(world());
    const double left = clock ? clock->timeLeft() : -1.0;
    // -1 stands for no clock or no limit and is later shown as dashes. Otherwise 59.2 seconds read
    // as 60.
    return left < 0 ? -1 : static_cast<int>(std::ceil(left - 1e-6));
}

void ProgressCounter::update() {
    seen(steps, reached_);
    int index = 0;
    for (std::size_t i = reached_.size(); i-- > 0;)
        if (reached_[i]) {
            index = static_cast<int>(i) + 1;
            break;
        }
    const int total = checkpoints ? static_cast<int>(checkpoints->CheckpointsList.size()) : 0;
    // The templates are searched only until the first line is written. Lines without {left} or
    // {clock} thus spare the route and clock lookups in each frame.
    if (!written_) {
        for (const std::string& l : lines) {
            wantsLeft_ = wantsLeft_ || l.find("{left}") != std::string::npos;
            wantsClock_ = wantsClock_ || l.find("{clock}") != std::string::npos;
        }
    }
    // Every changing value that the line shows must be in this array, or the comparison below
    // would miss its change. The order matters too, as the replacements read the entries by
    // position. The passed checkpoints are capped at the length of the chain.
    const std::array<int, 9> now{index,
                                 seen(countA, shownA_),
                                 seen(countB, shownB_),
                                 checkpoints ? std::min(checkpoints->CheckpointId, total) : 0,
                                 total,
                                 bar ? static_cast<int>(std::lround(bar->value())) : 0,
                                 bar ? static_cast<int>(std::lround(bar->maxValue)) : 0,
                                 wantsLeft_ ? metresLeft() : 0,
                                 wantsClock_ ? secondsLeft() : 0};
    // The line is made again only when something in it changed: a frame of play allocates nothing.
    if (written_ && now == counts_) return;
    written_ = true;
    counts_ = now;
    // A step without a line of its own gives an empty text.
    std::string l = static_cast<std::size_t>(index) < lines.size() ? lines[static_cast<std::size_t>(index)] : std::string();
    replaceAll(l, "{a}", std::to_string(now[1]));
    replaceAll(l, "{A}", std::to_string(countA.size()));
    replaceAll(l, "{b}", std::to_string(now[2]));
    replaceAll(l, "{B}", std::to_string(countB.size()));
    if (checkpoints) {
        replaceAll(l, "{gate}", std::to_string(now[3]));
        replaceAll(l, "{gates}", std::to_string(now[4]));
    }
    if (bar) {
        replaceAll(l, "{life}", std::to_string(now[5]));
        replaceAll(l, "{lifeMax}", std::to_string(now[6]));
    }
    if (wantsLeft_) replaceAll(l, "{left}", std::to_string(now[7]));
    if (wantsClock_) {
        char clock[24] = "--";
        // 125 seconds become 2:05; a negative value leaves the dashes.
        if (now[8] >= 0) std::snprintf(clock, sizeof clock, "%d:%02d", now[8] / 60, now[8] % 60);
        replaceAll(l, "{clock}", clock);
    }
    line_ = std::move(l);
    if (text) text->text = line_;
}
