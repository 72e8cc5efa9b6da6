/*
 * Reads the stored progress once in onStart, then waits for button presses. The ten level handlers
 * are registered as named ops and all lead to chooseLevel, which starts the Load routine, requests
 * the scene and notes the level. Both numbers are static, so they belong to the class and outlive
 * any one screen object.
 */
#include "ui/Levels.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/GuiSystem.h"
#include "state/GameState.h"
#include "state/WindowSteps.h"

int Levels::levelno = {};
int Levels::var = {};

namespace {
// Entry i must be the handler of level i + 1, because the registration loop builds each op's name
// from its position. Swapping two entries would bind "Level3" to another level's handler.
constexpr std::array<void (Levels::*)(), 10> kLevelOps{&Levels::Level1, &Levels::Level2, &Levels::Level3,
                                                       &Levels::Level4, &Levels::Level5, &Levels::Level6,
                                                       &Levels::Level7, &Levels::Level8, &Levels::Level9,
                                                       &Levels::Level10};
}  // namespace

CONVOY_REGISTER(Levels) {
    c.summary("The level-selection screen of a game whose ten levels share scene 1: at start it hides the locks of "
              "the levels open (the stored \"LevelsCleared\"); a level button shows the busy indicator, records the "
              "level and loads scene 1.");
    c.classValue("levelno", &Levels::levelno);
    c.classValue("var", &Levels::var);
    c.field("LoadingPanel", &Levels::LoadingPanel)
        .meaning("The busy indicator shown while the level loads.");
    c.field("lockImages", &Levels::lockImages)
        .meaning("The lock pictures: entry i covers the button of level i + 2.");
    for (std::size_t i = 0; i < kLevelOps.size(); ++i) c.op("Level" + std::to_string(i + 1), kLevelOps[i]);
    c.routine("Load", &Levels::Load);
}

void Levels::onStart() {
    var = world().prefs().getInt(state::keys::LevelsCleared, 0);
    eng::Log::info("PlayerValue " + std::to_string(var));
    // Level 1 has no lock, hence the minus one: var 4 gives 3, which hides entries 0 to 2 and
    // opens levels 2 to 4. The clamp turns the -1 of an empty store into 0 and keeps a large
    // stored number within the list.
    int hidden = std::clamp(var - 1, 0, static_cast<int>(lockImages.size()));
    for (int i = 0; i < hidden; ++i) lockImages[static_cast<std::size_t>(i)]->setActive(false);
}

void Levels::chooseLevel(int n) {
    // The routine is found by name, so this text must match the one given to c.routine.
    startRoutine("Load");
    // Both branches leave the same result, levelno equal to n and the scene requested; only the
    // order differs.
    if (n == 1) {
        levelno = n;
        world().loadScene(state::scenes::AfterMenu);
    } else {
        world().loadScene(state::scenes::AfterMenu);
        levelno = n;
    }
    state::click(*this);
}

eng::Routine Levels::Load() {
    // Switched on before the wait, so that it shows during that second.
    eng::GuiSystem::setBusy(true);
    co_await eng::seconds(1);
    world().loadScene(state::scenes::AfterMenu);
}

void Levels::Level1() { chooseLevel(1); }
void Levels::Level2() { chooseLevel(2); }
void Levels::Level3() { chooseLevel(3); }
void Levels::Level4() { chooseLevel(4); }
void Levels::Level5() { chooseLevel(5); }
void Levels::Level6() { chooseLevel(6); }
void Levels::Level7() { chooseLevel(7); }
void Levels::Level8() { chooseLevel(8); }
void Levels::Level9() { chooseLevel(9); }
void Levels::Level10() { chooseLevel(10); }
