/*
 * Prepares the screen once in onStart, then turns each button press into a level number and a
 * scene request. The ten handlers differ only in the number they pass to chooseLevel. The static
 * levelno carries the choice beyond this screen: Mainmainu::Next later raises it to move on a
 * level.
 */
#include "ui/Levelselection.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "state/GameState.h"
#include "state/WindowSteps.h"

int Levelselection::levelno = {};

namespace {
// Position decides the op's name: entry 0 becomes "level_1", entry 9 "level_10". Keep the order
// when editing.
constexpr std::array<void (Levelselection::*)(), 10> kLevelOps{
    &Levelselection::level_1, &Levelselection::level_2, &Levelselection::level_3, &Levelselection::level_4,
    &Levelselection::level_5, &Levelselection::level_6, &Levelselection::level_7, &Levelselection::level_8,
    &Levelselection::level_9, &Levelselection::level_10};
}  // namespace

CONVOY_REGISTER(Levelselection) {
    c.summary("The level-selection screen of a game whose ten levels share scene 1: at start it sets normal time "
              "and hides the locks of the levels cleared (the stored \"count\"); a level button records the level and "
              "loads scene 1.");
    c.classValue("levelno", &Levelselection::levelno);
    c.field("level_selection", &Levelselection::level_selection)
        .meaning("The level panel.");
    c.field("lockImages", &Levelselection::lockImages)
        .meaning("The lock pictures: entry i covers the button of level i + 2.");
    for (std::size_t i = 0; i < kLevelOps.size(); ++i) c.op("level_" + std::to_string(i + 1), kLevelOps[i]);
}

void Levelselection::onStart() {
    // Undoes a scale of 0 such as Mainmainu::Pause sets.
    world().setTimeScale(1);
    int cleared = world().prefs().getInt(state::keys::count, 0);
    // The stored number counts cleared levels, so nothing is subtracted, unlike in Levels: 3 hides
    // entries 0 to 2 and opens levels 2 to 4. With nine locks a stored 10 is cut to 9, which keeps
    // the index in range; a negative number hides none.
    int hidden = std::clamp(cleared, 0, static_cast<int>(lockImages.size()));
    for (int i = 0; i < hidden; ++i) lockImages[static_cast<std::size_t>(i)]->setActive(false);
}

void Levelselection::chooseLevel(int n) {
    world().loadScene(state::scenes::AfterMenu);
    // Set after the scene request, so the level number is right only for code that reads it once
    // this call has returned.
    levelno = n;
    state::click(*this);
}

void Levelselection::level_1() { chooseLevel(1); }
void Levelselection::level_2() { chooseLevel(2); }
void Levelselection::level_3() { chooseLevel(3); }
void Levelselection::level_4() { chooseLevel(4); }
void Levelselection::level_5() { chooseLevel(5); }
void Levelselection::level_6() { chooseLevel(6); }
void Levelselection::level_7() { chooseLevel(7); }
void Levelselection::level_8() { chooseLevel(8); }
void Levelselection::level_9() { chooseLevel(9); }
void Levelselection::level_10() { chooseLevel(10); }
