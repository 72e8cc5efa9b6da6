// GameChooser: the game chooser, the program's first screen. It shows a card per game whose
// build is in the asset folder (the cards of absent games are hidden and the others close up
// in card order), each with its progress read from that game's own store, read only: a store
// that does not exist is not made. A run that keeps every key in one store reads them there.
//
// When the cards' parent is a GridLayout, it places them (a portrait window gets fewer columns
// of larger cards) and up and down follow its columns; otherwise the cards keep the places the
// scene gives them, `columns` to a row.
//
// The arrows / WASD (the named axes "Horizontal" and "Vertical"), a gamepad's D-pad and left
// stick move the selection over the grid (the GUI's own navigation stays off while it does);
// the pointer over a card selects it; Enter or Jump (the pad's south button) starts the
// selected game, as does a tap on a card. Starting a game stores its build as "lastGame",
// which is preselected the next time. A stored value that is no string, or names no card
// present, reads as none (the first card), with one warning a run. The back key opens the
// quit confirmation, whose Yes quits the program.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "ui/GameCard.h"

class GameChooser : public eng::Component {
    CONVOY_COMPONENT(GameChooser)
public:
    using ObjectRef = eng::Ref<eng::GameObject>;

    std::vector<ObjectRef> cards;  // each with a GameCard and a Button, in the chooser's order
    int columns = 4;               // cards per row, for up and down, without a GridLayout
    ObjectRef quitPanel;
    // Other windows that open over the chooser (the settings window): while one is up, the
    // chooser leaves the keys and the pointer to it.
    std::vector<ObjectRef> overlays;
    // A picture drawn under the cards, set around the selected one (`selectionBorder` GUI
    // pixels wider on each side) in every frame; optional. Its parent has no widget (it is
    // placed on the screen).
    ObjectRef selectionFrame;
    float selectionBorder = 6;
    const eng::AudioClip* btn_click = nullptr;
    eng::Color cardColor{0.16f, 0.17f, 0.14f, 0.92f};
    eng::Color selectedColor{0.26f, 0.27f, 0.2f, 0.96f};
    // Set once a bad "lastGame" has been warned of in this run.
    static bool lastGameWarned;

    // A tap on the card at this position of `cards`: selects it and starts its game.
    void Choose(int card);
    // Starts the selected game.
    void Play();
    void Yes();
    void No();

    // The cards shown (positions in `cards`), in order, and the selected one (an index into them).
    const std::vector<int>& shown() const { return shown_; }
    int selected() const { return selected_; }
    // The values stored for a game's build, as this chooser reads them.
    GameCard::Values storedValues(const std::string& build) const;

private:
    void onStart() override;
    void onFrame() override;
    void select(int index);
    // The selection frame around the selected card's rectangle on the screen now.
    void placeFrame();
    // Cards per row now.
    int columnsNow();
    void moveBy(int dx, int dy);
    GameCard* card(int index) const;
    // The position in shown_ of the stored "lastGame", validated; 0 when it is none or bad.
    int storedLastGame() const;

    std::vector<int> shown_;
    int selected_ = -1;
    // Axis directions held at the last frame (-1, 0, 1): a move happens when one is pushed.
    int heldX_ = 0, heldY_ = 0;
    eng::Vec2 lastPointer_{0, 0};
};
