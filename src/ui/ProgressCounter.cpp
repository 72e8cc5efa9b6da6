#include "ui/ProgressCounter.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "missions/CheckpointController.h"
#include "platform/core/Registry.h"
#include "platform/gui/Slider.h"
#include "platform/gui/Text.h"

CONVOY_REGISTER(ProgressCounter) {
    c.summary("The HUD line of a level's progress and current step: the line after the last step object reached, with "
              "counts filled in ({a}/{A} objects of countA shown so far and in all, {b}/{B} likewise, {gate}/{gates} "
              "checkpoints passed, {life}/{lifeMax} a bar's value).");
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
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}
}  // namespace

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

void ProgressCounter::update() {
    seen(steps, reached_);
    int index = 0;
    for (std::size_t i = reached_.size(); i-- > 0;)
        if (reached_[i]) {
            index = static_cast<int>(i) + 1;
            break;
        }
    const int total = checkpoints ? static_cast<int>(checkpoints->CheckpointsList.size()) : 0;
    const std::array<int, 7> now{index,
                                 seen(countA, shownA_),
                                 seen(countB, shownB_),
                                 checkpoints ? std::min(checkpoints->CheckpointId, total) : 0,
                                 total,
                                 bar ? static_cast<int>(std::lround(bar->value())) : 0,
                                 bar ? static_cast<int>(std::lround(bar->maxValue)) : 0};
    // The line is made again only when something in it changed: a frame of play allocates nothing.
    if (written_ && now == counts_) return;
    written_ = true;
    counts_ = now;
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
    line_ = std::move(l);
    if (text) text->text = line_;
}
