/*
 * Lets the player pick a game and opens its link, with two numberings in use: positions in
 * `cards`, and positions in shown_, which lists the cards whose build file was found at start.
 * selected_, select, moveBy and storedLastGame count in shown_, while Choose takes a position in
 * `cards` and translates it. onStart fills shown_ and makes the first selection; after that,
 * onFrame turns keys, pad and pointer into select calls and calls Play. select alone changes
 * selected_, so the colours and the frame follow it.
 */
#include "ui/GameChooser.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/Button.h"
#include "platform/gui/GridLayout.h"
#include "platform/gui/GuiSystem.h"
#include "platform/gui/Text.h"
#include "state/GameBuilds.h"
#include "state/GameState.h"
#include "state/SharedSteps.h"
#include "state/WindowSteps.h"

bool GameChooser::lastGameWarned = false;

CONVOY_REGISTER(GameChooser) {
    c.summary("The game chooser, the program's first screen: it shows a card per game whose build is present, each "
              "with its progress read from that game's store; the arrows, a gamepad's stick or the pointer move the "
              "selection, and Enter, Jump or a tap starts the game, which is remembered as \"lastGame\" for next "
              "time. The back key opens the quit confirmation.");
    c.classValue("lastGameWarned", &GameChooser::lastGameWarned);
    c.field("cards", &GameChooser::cards)
        .meaning("The cards' objects (each with a GameCard and a Button), in the chooser's order.");
    c.field("columns", &GameChooser::columns).range(1, 16)
        .meaning("Cards per row, for moving up and down.");
    c.field("quitPanel", &GameChooser::quitPanel)
        .meaning("The quit confirmation.");
    c.field("overlays", &GameChooser::overlays)
        .meaning("Windows that may open over the chooser (the settings window): while one is up, the chooser leaves "
                 "the keys and the pointer to it.");
    c.field("selectionFrame", &GameChooser::selectionFrame)
        .meaning("A picture under the cards set around the selected one; optional.");
    c.field("selectionBorder", &GameChooser::selectionBorder).range(0, 100)
        .meaning("How many pixels the frame stands out around the card on each side.");
    c.field("btn_click", &GameChooser::btn_click)
        .meaning("The click of a selection and a start.");
    c.field("cardColor", &GameChooser::cardColor)
        .meaning("Colour of a card that is not selected.");
    c.field("selectedColor", &GameChooser::selectedColor)
        .meaning("Colour of the selected card.");
    c.op("Choose", &GameChooser::Choose);
    c.op("Play", &GameChooser::Play);
    c.op("Yes", &GameChooser::Yes);
    c.op("No", &GameChooser::No);
}

namespace {

// An axis past this counts as pushed. Low, because the desktop's keyboard axes rise over a
// third of a second (a quick tap of an arrow reaches about 0.3) and a gamepad's stick has had
// its dead zone taken off already.
constexpr float kPush = 0.1f;

int direction(float axis) { return axis > kPush ? 1 : axis < -kPush ? -1 : 0; }

// The placement of a widget, which the cards trade when absent games leave gaps.
struct Slot {
    eng::Vec2 anchorMin, anchorMax, pivot, position, size;
};

Slot slotOf(const eng::Widget& w) { return {w.anchorMin, w.anchorMax, w.pivot, w.position, w.size}; }

void place(eng::Widget& w, const Slot& s) {
    w.anchorMin = s.anchorMin, w.anchorMax = s.anchorMax, w.pivot = s.pivot, w.position = s.position, w.size = s.size;
}

}  // namespace

// Out of range gives nullptr, and so does the -1 of a chooser without cards, which is what Play
// relies on.
GameCard* GameChooser::card(int index) const {
    if (index < 0 || index >= static_cast<int>(shown_.size())) return nullptr;
    return cards[static_cast<std::size_t>(shown_[static_cast<std::size_t>(index)])]->getComponent<GameCard>();
}

GameCard::Values GameChooser::storedValues(const std::string& build) const {
    eng::PrefStore& own = world().prefs();
    // On the chooser's own store, each game's progress is in that game's store; on any other
    // (one store for the whole run) it is all in this one.
    if (own.path().empty() || own.path() != state::progressStorePath(state::hubBuild)) return own.all();
    return eng::PrefStore::readFile(state::progressStorePath(build));
}

void GameChooser::onStart() {
    world().setTimeScale(1);
    state::applyMusicSetting(world());
    const std::filesystem::path builds = world().assets().root() / "builds";
    std::vector<Slot> slots;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        eng::GameObject& o = *cards[i];
        auto* game = o.getComponent<GameCard>();
        // Noted for hidden cards too, before a card is moved: the second loop hands these places
        // out from the first on. With four cards and the second absent, shown_ is {0, 2, 3}, so
        // card 2 takes slot 1 and card 3 takes slot 2.
        if (auto* w = o.getComponent<eng::Widget>()) slots.push_back(slotOf(*w));
        std::error_code ec;
        // The overload with an error code does not throw: a folder that is missing or cannot be
        // read gives false, and the card is hidden.
        bool present = game && state::isGame(game->build) &&
                       std::filesystem::is_regular_file(builds / (game->build + ".json"), ec);
        o.setActive(present);
        if (present) shown_.push_back(static_cast<int>(i));
    }
    for (std::size_t k = 0; k < shown_.size(); ++k) {
        eng::GameObject& o = *cards[static_cast<std::size_t>(shown_[k])];
        if (auto* w = o.getComponent<eng::Widget>(); w && k < slots.size()) place(*w, slots[k]);
        GameCard* game = o.getComponent<GameCard>();
        if (game->progressText)
            if (auto* text = game->progressText->getComponent<eng::Text>())
                text->text = game->progressLine(storedValues(game->build));
    }
    // Needs shown_ complete, because the stored name is looked up among the cards shown. With none
    // shown, -1 stands for no selection.
    int preselected = storedLastGame();
    select(shown_.empty() ? -1 : preselected);
    lastPointer_ = world().input().pointerPosition();  // only a pointer that moves selects
}

int GameChooser::storedLastGame() const {
    std::optional<eng::PrefValue> stored;
    // Keeps the value with its type, so that a number under this key can be told from no entry: no
    // entry gives 0 quietly, a number gives 0 with the warning.
    for (auto& [k, v] : world().prefs().all())
        if (k == state::keys::lastGame) stored = v;
    if (!stored) return 0;
    const std::string* name = std::get_if<std::string>(&*stored);
    if (name && name->empty()) return 0;  // none yet
    if (name)
        for (std::size_t k = 0; k < shown_.size(); ++k)
            if (card(static_cast<int>(k))->build == *name) return static_cast<int>(k);
    if (!lastGameWarned) {
        lastGameWarned = true;
        eng::Log::warning(name ? fmt::format("last game \"{}\" is not among the games here: the first is selected", *name)
                               : std::string("last game: not a build name: the first is selected"));
    }
    return 0;
}

// Recolours each shown card, so it needs no memory of the previous selection. For -1 no card
// matches and the frame is hidden.
void GameChooser::select(int index) {
    selected_ = index;
    for (std::size_t k = 0; k < shown_.size(); ++k) {
        eng::GameObject& o = *cards[static_cast<std::size_t>(shown_[k])];
        if (auto* b = o.getComponent<eng::Button>()) b->color = static_cast<int>(k) == index ? selectedColor : cardColor;
    }
    if (selectionFrame) selectionFrame->setActive(index >= 0);
    placeFrame();
}

namespace {
// Looks at the first card's parent alone, so the cards are taken to share one parent; a hidden
// first card serves as well. nullptr means that the fixed places and `columns` apply.
eng::GridLayout* gridOf(const std::vector<GameChooser::ObjectRef>& cards) {
    if (cards.empty() || !cards.front()) return nullptr;
    eng::GameObject* parent = cards.front()->parent();
    return parent ? parent->getComponent<eng::GridLayout>() : nullptr;
}
}  // namespace

int GameChooser::columnsNow() {
    eng::GridLayout* grid = gridOf(cards);
    if (!grid) return columns;
    return grid->arrange(grid->screenRect()).columns;
}

void GameChooser::placeFrame() {
    if (!selectionFrame || selected_ < 0 || selected_ >= static_cast<int>(shown_.size())) return;
    auto* frame = selectionFrame->getComponent<eng::Widget>();
    auto* card = cards[static_cast<std::size_t>(shown_[static_cast<std::size_t>(selected_)])]->getComponent<eng::Widget>();
    if (!frame || !card) return;
    // Arranged first, so that the card's rectangle read below belongs to the present window size
    // and not to an earlier one.
    if (eng::GridLayout* grid = gridOf(cards)) grid->arrange(grid->screenRect());
    const eng::Rect r = card->screenRect();
    const float ui = world().uiScale();
    frame->anchorMin = frame->anchorMax = eng::Vec2(0, 0);
    frame->pivot = eng::Vec2(0, 0);
    // Screen pixels divided by the UI scale give GUI units, counted from the corner that the zero
    // anchors and pivot fix. With a scale of 2 and a border of 6, a card at x 200 and 300 wide
    // gets a frame at 94, 162 wide.
    frame->position = eng::Vec2(r.x / ui - selectionBorder, r.y / ui - selectionBorder);
    frame->size = eng::Vec2(r.width / ui + 2 * selectionBorder, r.height / ui + 2 * selectionBorder);
}

void GameChooser::moveBy(int dx, int dy) {
    const int n = static_cast<int>(shown_.size());
    if (n == 0) return;
    int next = selected_;
    // Sideways steps follow the order of shown_, so right from the end of a row goes on to the
    // next row; both ends stop.
    if (dx != 0) next = std::clamp(selected_ + dx, 0, n - 1);
    if (dy != 0) {
        const int columns = columnsNow();
        int target = selected_ + dy * columns;
        // With 7 cards in 4 columns, down from 3 aims at 7, past the end; the next row starts at
        // 4, which exists, so the last card, 6, is taken. Down from 5 aims at 9, and the next row
        // would start at 8, so the selection stays.
        if (target >= n) target = (selected_ / columns + 1) * columns < n ? n - 1 : selected_;  // a shorter last row
        if (target >= 0) next = target;
    }
    if (next != selected_) select(next);
}

void GameChooser::onFrame() {
    placeFrame();  // the screen may have changed its size
    eng::Input& in = world().input();
    if (quitPanel && quitPanel->activeSelf()) return;  // only its Yes and No work
    // Comes before the Escape test, so that an Escape pressed in an open window does not bring up
    // the quit panel as well.
    for (auto& o : overlays)
        if (o && o->activeInHierarchy()) return;
    if (in.getKeyDown(eng::Key::Escape)) {
        if (quitPanel) quitPanel->setActive(true);
        return;
    }
    // The chooser moves its own selection: the GUI's navigation stays off, and the pad's
    // D-pad and stick (through GuiSystem::heldDirection) move it as the keys do.
    eng::GuiSystem::claimNavigation(world());
    int x = direction(in.getAxis("Horizontal")), y = direction(in.getAxis("Vertical"));
    if (x == 0 && y == 0) {
        eng::Vec2 held = eng::GuiSystem::heldDirection(in);
        // The held direction counts y downwards, opposite to Vertical, so it is turned round: a
        // held.y of 1 gives y -1, and moveBy gets 1, the row below. The casts drop fractions, so
        // less than a full 1 is no push.
        x = static_cast<int>(held.x), y = -static_cast<int>(held.y);
    }
    // A move needs a change from the last frame, so a held key moves one step; going straight from
    // left to right is a new push.
    if (x != 0 && x != heldX_) moveBy(x, 0);
    if (y != 0 && y != heldY_) moveBy(0, -y);  // Vertical +1 is up: the row above
    heldX_ = x, heldY_ = y;
    // The pointer moved over a card: that card is selected.
    eng::Vec2 p = in.pointerPosition();
    // A pointer at rest is ignored; otherwise it would take the selection back from the keys in
    // each frame it lies over a card.
    if (p != lastPointer_) {
        lastPointer_ = p;
        if (eng::Widget* w = eng::GuiSystem::widgetAt(world(), p))
            for (std::size_t k = 0; k < shown_.size(); ++k)
                if (&w->gameObject() == &*cards[static_cast<std::size_t>(shown_[k])] && static_cast<int>(k) != selected_)
                    select(static_cast<int>(k));
    }
    if (in.getKeyDown(eng::Key::Return) || in.getButtonDown("Jump")) Play();
}

// With shown_ {0, 2, 3}, Choose(2) selects position 1, and Choose(1), a hidden card, does nothing.
void GameChooser::Choose(int cardIndex) {
    auto it = std::find(shown_.begin(), shown_.end(), cardIndex);
    if (it == shown_.end()) return;
    select(static_cast<int>(it - shown_.begin()));
    Play();
}

void GameChooser::Play() {
    GameCard* game = card(selected_);
    if (!game) return;
    state::clickFeedback(*this, btn_click);
    world().prefs().setString(state::keys::lastGame, game->build);
    world().openUrl(state::buildLink(game->build));
}

void GameChooser::Yes() {
    state::clickFeedback(*this, btn_click);
    world().quit();
}

void GameChooser::No() {
    state::clickFeedback(*this, btn_click);
    quitPanel->setActive(false);
}
