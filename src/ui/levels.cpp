/*
 * Leads the player through two panels: chooseCar() records the vehicle and swaps the vehicle panel
 * for the level panel, then chooseLevel() swaps that for the loading panel and asks for the scene.
 * CarSelect is static so that the choice outlasts this screen, and cars_active reads it in the
 * level. The strip's buttons go through moveStrip() and setStrip(), which keep the view and its
 * optional scrollbar in step.
 */
#include "ui/levels.h"

#include <array>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "state/GameState.h"
#include "state/WindowSteps.h"
#include "ui/SelectionSteps.h"

int levels::CarSelect = {};

namespace {

constexpr double kLoadingSeconds = 5;

using Op = void (levels::*)();
// The position gives the name: entry 0 is registered as "level1" and entry 11 as "level12", so a
// handler out of order would answer to the wrong button.
constexpr std::array<Op, 12> kLevelOps{&levels::level1, &levels::level2,  &levels::level3,  &levels::level4,
                                       &levels::level5, &levels::level6,  &levels::level7,  &levels::level8,
                                       &levels::level9, &levels::level10, &levels::level11, &levels::level12};
constexpr std::array<Op, 5> kCarOps{&levels::Car1, &levels::Car2, &levels::Car3, &levels::Car4, &levels::Car5};

}  // namespace

CONVOY_REGISTER(levels) {
    c.summary("A level-selection screen with a vehicle choice (level n is scene n): NextCar and PreviousCar move "
              "the vehicle strip a fifth at a time; Car1 to Car5 record the vehicle and open the level panel; a "
              "level button shows the loading panel for 5 seconds and loads its scene. It hides the locks of the "
              "levels cleared.");
    c.field("lockimages", &levels::lockimages)
        .meaning("The lock pictures: entry i covers the button of level i + 2.");
    c.field("loading", &levels::loading)
        .meaning("The loading panel.");
    c.field("level_selection", &levels::level_selection)
        .meaning("The panel with the level buttons.");
    c.field("CarChanger", &levels::CarChanger)
        .meaning("The vehicle strip, a ScrollRect.");
    c.field("CarSelection", &levels::CarSelection)
        .meaning("The vehicle-choice panel.");
    c.classValue("CarSelect", &levels::CarSelect);
    for (std::size_t n = 0; n < kLevelOps.size(); ++n) c.op("level" + std::to_string(n + 1), kLevelOps[n]);
    for (std::size_t k = 0; k < kCarOps.size(); ++k) c.op("Car" + std::to_string(k + 1), kCarOps[k]);
    c.op("NextCar", &levels::NextCar);
    c.op("PreviousCar", &levels::PreviousCar);
    c.routine("loading_panel", &levels::loading_panel);
}

void levels::onStart() {
    setStrip(0);
    // A missing count reads as 0, so a new player finds all locks in place.
    int cleared = world().prefs().getInt(state::keys::count, 0);
    eng::Log::error("After Player: " + std::to_string(cleared));
    ui::hideLocks(lockimages, cleared);
}

void levels::chooseLevel(int n) {
    level_selection->setActive(false);
    loading->setActive(true);
    startRoutine(loading_panel());
    world().loadScene(n);
    state::click(*this);
    state::requestAd();
}

void levels::chooseCar(int k) {
    CarSelect = k;
    CarSelection->setActive(false);
    if (k <= 2) {
        state::requestAd();
        level_selection->setActive(true);
    } else {
        level_selection->setActive(true);
        state::requestAd();
    }
}

// The strip's horizontal scrollbar: the view's own one when it has one, else its position.
void levels::setStrip(float value) {
    // The view moves first and the bar gets the position read back from it, so the bar follows
    // what the view accepted. From 0.9, NextCar asks for 1.1; the view stops at its end and the
    // bar is set to that end, not to 1.1.
    CarChanger->setHorizontalPosition(value);
    if (CarChanger->scrollbar) CarChanger->scrollbar->setValue(CarChanger->horizontalPosition());
}

void levels::moveStrip(float delta) {
    // The step starts from the bar's value when there is a bar. From the left end, five presses of
    // NextCar go through 0.2, 0.4, 0.6 and 0.8 to the right end.
    float now = CarChanger->scrollbar ? CarChanger->scrollbar->value() : CarChanger->horizontalPosition();
    setStrip(now + delta);
}

eng::Routine levels::loading_panel() {
    co_await eng::seconds(kLoadingSeconds);
    // This request comes on top of the one chooseLevel() made when the button was pressed.
    state::requestAd();
    loading->setActive(false);
}
