/*
 * Runs the window that lists stored replays page by page and lets the player watch or delete them.
 * read() fetches entries_ and keeps page_ within range; refresh() then writes that state into the
 * child objects, found by their paths under "Box" and "Confirm". Opening, turning a page and
 * confirming a deletion call both in that order. Deleting takes two steps: Delete notes the entry
 * in asked_, and ConfirmDelete or CancelDelete settles it.
 */
#include "ui/ReplayList.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/GuiSystem.h"
#include "platform/gui/Text.h"
#include "state/RunTimes.h"
#include "state/SharedSteps.h"

CONVOY_REGISTER(ReplayList) {
    c.summary("A game's \"Replays\" window: the level runs kept as replays, one row a level with its time and the day "
              "it was kept; a row's Watch shows the replay (as a complete window's \"Watch replay\"), its Delete "
              "deletes the file after a question. Files that cannot be played are listed with the reason.");
    c.field("ButtonClick", &ReplayList::ButtonClick).meaning("The buttons' click.");
    c.field("levelWord", &ReplayList::levelWord)
        .meaning("What a row and the question call a level (\"Level\", \"Stage\", \"Track\").");
    c.op("Open", &ReplayList::Open);
    c.op("Close", &ReplayList::Close);
    c.op("Watch", &ReplayList::Watch);
    c.op("Delete", &ReplayList::Delete);
    c.op("ConfirmDelete", &ReplayList::ConfirmDelete);
    c.op("CancelDelete", &ReplayList::CancelDelete);
    c.op("NextPage", &ReplayList::NextPage);
    c.op("PreviousPage", &ReplayList::PreviousPage);
}

// A missing child, or one without a Text, is passed over silently, so a window may leave out parts
// of the layout.
void ReplayList::setText(const std::string& path, const std::string& text) {
    if (eng::Transform* t = transform().find(path))
        if (auto* label = t->gameObject().getComponent<eng::Text>()) label->text = text;
}

void ReplayList::show(const std::string& path, bool shown) {
    if (eng::Transform* t = transform().find(path)) t->gameObject().setActive(shown);
}

// The scene decides the page size. Counting stops at the first gap: Row1, Row2 and Row4 give 2.
int ReplayList::rows() const {
    int n = 0;
    while (transform().find(fmt::format("Box/Row{}", n + 1))) ++n;
    return n;
}

const state::StoredReplay* ReplayList::atRow(int row) const {
    // Rows count from 1 and pages from 0: with 5 rows, row 2 of page 1 is index 1 * 5 + 2 - 1 = 6.
    // The bounds check makes an empty row, or one outside the page, null.
    const int i = page_ * rows() + row - 1;
    return row >= 1 && row <= rows() && i >= 0 && i < static_cast<int>(entries_.size()) ? &entries_[i] : nullptr;
}

void ReplayList::read() {
    entries_ = state::storedReplays(world().build().name);
    // At least 1, as a window without rows would otherwise divide by zero.
    const int n = std::max(1, rows());
    const int pages = std::max(1, (static_cast<int>(entries_.size()) + n - 1) / n);
    // The list may have become shorter. With 5 rows, 11 entries fill 3 pages and 10 fill 2, so
    // page_ 2 falls back to 1.
    page_ = std::clamp(page_, 0, pages - 1);
}

void ReplayList::refresh() {
    const int n = rows();
    for (int r = 1; r <= n; ++r) {
        const state::StoredReplay* s = atRow(r);
        const std::string row = fmt::format("Box/Row{}", r);
        show(row, s != nullptr);
        if (!s) continue;
        std::string line = fmt::format("{} {}", levelWord, s->level);
        // A negative time means there is none to show, and the date is then left out as well.
        if (s->seconds >= 0) line += "    " + state::formatClock(s->seconds);
        if (!s->date.empty() && s->seconds >= 0) line += "    " + s->date;
        if (!s->problem.empty()) line += "    (" + s->problem + ")";
        setText(row + "/Line", line);
        // An entry that cannot be played keeps its row, with the problem in the line, but loses
        // its Watch button.
        show(row + "/Watch", s->playable);
    }
    show("Box/Empty", entries_.empty());
    const int pages = std::max(1, (static_cast<int>(entries_.size()) + std::max(1, n) - 1) / std::max(1, n));
    show("Box/Previous", pages > 1);
    show("Box/Next", pages > 1);
    show("Box/Page", pages > 1);
    setText("Box/Page", fmt::format("Page {} of {}", page_ + 1, pages));
    // The question shows only while asked_ points at an entry; -1 hides it.
    const bool asking = asked_ >= 0 && asked_ < static_cast<int>(entries_.size());
    show("Confirm", asking);
    if (asking) setText("Confirm/Box/Question", fmt::format("Delete the replay of {} {}?", levelWord, entries_[asked_].level));
}

void ReplayList::Open() {
    state::clickFeedback(*this, ButtonClick);
    gameObject().setActive(true);
    page_ = 0;
    asked_ = -1;
    read();
    refresh();
}

void ReplayList::Close() {
    state::clickFeedback(*this, ButtonClick);
    asked_ = -1;
    gameObject().setActive(false);
}

void ReplayList::Watch(int row) {
    state::clickFeedback(*this, ButtonClick);
    // Playability is checked here too, so the call does not depend on the button being hidden.
    if (const state::StoredReplay* s = atRow(row); s && s->playable) state::requestWatchReplay(world(), s->level);
}

void ReplayList::Delete(int row) {
    state::clickFeedback(*this, ButtonClick);
    if (!atRow(row)) return;
    // Holds an index into entries_, not a row. It would point at another entry once the list is
    // read again, so each method that calls read() sets asked_ to -1 first.
    asked_ = page_ * rows() + row - 1;
    refresh();
}

void ReplayList::ConfirmDelete() {
    state::clickFeedback(*this, ButtonClick);
    if (asked_ >= 0 && asked_ < static_cast<int>(entries_.size())) {
        std::string error;
        // A failure is reported in a notice; in both cases the question closes and the list is
        // read afresh.
        if (!state::deleteStoredReplay(entries_[asked_], error))
            eng::GuiSystem::showNotice("The replay could not be deleted: " + error);
    }
    asked_ = -1;
    read();
    refresh();
}

void ReplayList::CancelDelete() {
    state::clickFeedback(*this, ButtonClick);
    asked_ = -1;
    refresh();
}

void ReplayList::NextPage() {
    state::clickFeedback(*this, ButtonClick);
    // May go one past the last page; read() brings it back, so Next on the last page stays there.
    ++page_;
    asked_ = -1;
    read();
    refresh();
}

void ReplayList::PreviousPage() {
    state::clickFeedback(*this, ButtonClick);
    page_ = std::max(0, page_ - 1);
    asked_ = -1;
    read();
    refresh();
}
