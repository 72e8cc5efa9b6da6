/*
 * Runs a menu page whose level buttons pass their number to chooseLevel(), which keeps it in the
 * static level_no, starts the loading panel's routine and asks for the scene of that number. Being
 * static, the number outlasts this component and the change of scene. The locks are set once, at
 * start, from the stored count.
 */
#include "ui/level_Selection.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "state/GameState.h"
#include "state/SharedSteps.h"

int level_Selection::level_no = {};

namespace {

constexpr int kLevels = 10;

// Entry n - 1 must be the handler of level n, since the registration forms each name from the
// position. With fewer than kLevels entries the rest would be null pointers.
constexpr std::array<void (level_Selection::*)(), kLevels> kLevelOps{
    &level_Selection::level_1, &level_Selection::level_2, &level_Selection::level_3, &level_Selection::level_4,
    &level_Selection::level_5, &level_Selection::level_6, &level_Selection::level_7, &level_Selection::level_8,
    &level_Selection::level_9, &level_Selection::level_10};

}  // namespace

CONVOY_REGISTER(level_Selection) {
    c.summary("The level-selection screen of the missions game (level n is scene n): at start it hides the locks of "
              "the levels cleared (the stored \"count\"); a level button records the level, shows the loading panel "
              "for 2 seconds and loads its scene.");
    c.classValue("level_no", &level_Selection::level_no);
    c.field("btn_click", &level_Selection::btn_click)
        .meaning("The buttons' click.");
    c.field("lockImages", &level_Selection::lockImages)
        .meaning("The lock pictures: entry i covers the button of level i + 2.");
    c.field("loading_panel", &level_Selection::loading_panel)
        .meaning("The loading panel.");
    for (int n = 1; n <= kLevels; ++n) c.op("level_" + std::to_string(n), kLevelOps[static_cast<std::size_t>(n - 1)]);
    c.op("Back", &level_Selection::Back);
    c.routine("loading", &level_Selection::loading);
}

void level_Selection::onStart() {
    int cleared = world().prefs().getInt(state::keys::count, 0);
    // A count of 3 hides entries 0 to 2, the locks of levels 2 to 4. The clamp makes a negative
    // count hide none and a count beyond the list hide them all, without indexing past its end.
    int hidden = std::clamp(cleared, 0, static_cast<int>(lockImages.size()));
    for (int i = 0; i < hidden; ++i) lockImages[static_cast<std::size_t>(i)]->setActive(false);
}

void level_Selection::onFrame() {
    // Escape leads to the same scene as Back(), but without the click feedback.
    if (world().input().getKeyDown(eng::Key::Escape)) world().loadScene(state::scenes::MainMenu);
}

void level_Selection::chooseLevel(int n) {
    level_no = n;
    startRoutine(loading());
    if (n <= 2) {
        world().loadScene(n);
        state::clickFeedback(*this, btn_click);
    } else {
        state::clickFeedback(*this, btn_click);
        world().loadScene(n);
    }
}

void level_Selection::Back() {
    state::clickFeedback(*this, btn_click);
    world().loadScene(state::scenes::MainMenu);
}

eng::Routine level_Selection::loading() {
    loading_panel->setActive(true);
    co_await eng::seconds(2);
    loading_panel->setActive(false);
}
