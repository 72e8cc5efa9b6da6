/*
 * Drives a screen with two stages: a carousel that picks a vehicle, then a panel that picks a
 * level. The vehicle buttons and Start all lead to openLevels, and the level buttons all lead to
 * chooseLevel, which swaps the panels and asks for the scene. Progress is only read here, once in
 * onStart, to decide which locks to hide.
 */
#include "ui/CarSelectionLevels.h"

#include <array>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "state/GameState.h"
#include "state/WindowSteps.h"
#include "ui/SelectionSteps.h"
#include "ui/levels.h"

int CarSelectionLevels::CarSelect = {};

namespace {

constexpr int kLevels = 12;
constexpr double kLoadingSeconds = 5;

using Op = void (CarSelectionLevels::*)();
// Position decides the registered name, so the order must stay that of the level numbers. An extra
// entry would not compile, but a missing one would leave a null pointer at the end.
constexpr std::array<Op, kLevels> kLevelOps{
    &CarSelectionLevels::level1, &CarSelectionLevels::level2,  &CarSelectionLevels::level3,
    &CarSelectionLevels::level4, &CarSelectionLevels::level5,  &CarSelectionLevels::level6,
    &CarSelectionLevels::level7, &CarSelectionLevels::level8,  &CarSelectionLevels::level9,
    &CarSelectionLevels::level10, &CarSelectionLevels::level11, &CarSelectionLevels::level12};
constexpr std::array<Op, 5> kCarOps{&CarSelectionLevels::Car1, &CarSelectionLevels::Car2, &CarSelectionLevels::Car3,
                                    &CarSelectionLevels::Car4, &CarSelectionLevels::Car5};

}  // namespace

CONVOY_REGISTER(CarSelectionLevels) {
    c.summary("The vehicle-selection screen with its level panel: its carousel turns one of five display models; "
              "Next and Previous step through them and record the choice, which the level scene's switcher reads. "
              "The vehicle buttons and Start open the level panel; a level button shows the loading panel for 5 "
              "seconds and loads that level's scene. It hides the locks of the levels cleared so far (the stored "
              "\"count\").");
    c.field("lockimages", &CarSelectionLevels::lockimages)
        .meaning("The lock pictures: entry i covers the button of level i + 2.");
    c.field("loading", &CarSelectionLevels::loading)
        .meaning("The loading panel.");
    c.field("level_selection", &CarSelectionLevels::level_selection)
        .meaning("The level panel.");
    c.field("cars", &CarSelectionLevels::cars)
        .meaning("The five display models, in carousel order.");
    c.classValue("CarSelect", &CarSelectionLevels::CarSelect);
    c.op("Next", &CarSelectionLevels::Next);
    c.op("Previous", &CarSelectionLevels::Previous);
    for (std::size_t k = 0; k < kCarOps.size(); ++k) c.op("Car" + std::to_string(k + 1), kCarOps[k]);
    c.op("StartLevel", &CarSelectionLevels::StartLevel);
    c.op("back", &CarSelectionLevels::back);
    // Entry 0 becomes "level1" and entry 11 "level12"; scenes bind their buttons to these names.
    for (std::size_t n = 0; n < kLevelOps.size(); ++n) c.op("level" + std::to_string(n + 1), kLevelOps[n]);
    c.routine("loading_panel", &CarSelectionLevels::loading_panel);
}

void CarSelectionLevels::onStart() {
    lastIndex = static_cast<int>(cars.size()) - 1;
    eng::Log::info("Selected Car" + std::to_string(CarSelect));
    int cleared = world().prefs().getInt(state::keys::count, 0);
    eng::Log::error("After Player: " + std::to_string(cleared));
    // A stored count of 3 hides lock entries 0 to 2, which uncovers levels 2 to 4; level 1 has no
    // lock entry.
    ui::hideLocks(lockimages, cleared);
}

void CarSelectionLevels::onFrame() {
    ui::turnModels(cars);
    if (world().input().getKeyDown(eng::Key::Escape)) world().loadScene(state::scenes::main_menu);
}

// The choice goes to levels::CarSelect, a different variable from this class's own static
// CarSelect, which CarSelectScript passes to its carousel and onStart logs.
void CarSelectionLevels::Next() { ui::carouselForward(cars, index, lastIndex, levels::CarSelect); }
void CarSelectionLevels::Previous() { ui::carouselBack(cars, index, levels::CarSelect); }

void CarSelectionLevels::openLevels() { level_selection->setActive(true); }

void CarSelectionLevels::back() {
    level_selection->setActive(false);
    state::click(*this);
    state::requestAd();
}

// The level number serves directly as the scene number, so the order of the build's scene list has
// to match the buttons.
void CarSelectionLevels::chooseLevel(int n) {
    level_selection->setActive(false);
    loading->setActive(true);
    startRoutine(loading_panel());
    // Requested in the same call that starts the routine; the wait in loading_panel does not hold
    // the load back.
    world().loadScene(n);
    state::requestAd();
}

eng::Routine CarSelectionLevels::loading_panel() {
    // The wait runs on game time, so a time scale of 0 holds it and the loading panel stays up.
    co_await eng::seconds(kLoadingSeconds);
    state::requestAd();
    loading->setActive(false);
}
