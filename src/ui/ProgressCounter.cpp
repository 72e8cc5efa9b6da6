#include "ui/ProgressCounter.h"

#include <algorithm>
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
    std::size_t index = 0;
    for (std::size_t i = reached_.size(); i-- > 0;)
        if (reached_[i]) {
            index = i + 1;
            break;
        }
    std::string l = index < lines.size() ? lines[index] : std::string();
    const int a = seen(countA, shownA_), b = seen(countB, shownB_);
    replaceAll(l, "{a}", std::to_string(a));
    replaceAll(l, "{A}", std::to_string(countA.size()));
    replaceAll(l, "{b}", std::to_string(b));
    replaceAll(l, "{B}", std::to_string(countB.size()));
    if (checkpoints) {
        const int total = static_cast<int>(checkpoints->CheckpointsList.size());
        replaceAll(l, "{gate}", std::to_string(std::min(checkpoints->CheckpointId, total)));
        replaceAll(l, "{gates}", std::to_string(total));
    }
    if (bar) {
        replaceAll(l, "{life}", std::to_string(static_cast<int>(std::lround(bar->value()))));
        replaceAll(l, "{lifeMax}", std::to_string(static_cast<int>(std::lround(bar->maxValue))));
    }
    if (l != line_) {
        line_ = std::move(l);
        if (text) text->text = line_;
    }
}
