/*
 * Runs one campaign level from dispatch to the complete window. onFrame chooses the level and
 * leaves its number in Play_Level::levelNo, which Board reads to open the following level and
 * next_Level raises before reloading the scene. Board is started by arrive and ends with the game
 * frozen, so both window buttons set the time scale back to 1 before they change scene.
 */
#include "demo/DemoConvoy.h"

#include <fmt/format.h>

#include "campaign/Level_Selection.h"
#include "campaign/Play_Level.h"
#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "state/GameState.h"
#include "state/SharedSteps.h"

CONVOY_REGISTER(DemoConvoy) {
    c.field("clickSound", &DemoConvoy::clickSound);
    c.field("levels", &DemoConvoy::levels);
    c.field("soldiers", &DemoConvoy::soldiers);
    c.field("completeWindow", &DemoConvoy::completeWindow);
    c.op("arrive", &DemoConvoy::arrive);
    c.op("next_Level", &DemoConvoy::next_Level);
    c.op("goToMenu", &DemoConvoy::goToMenu);
    c.routine("Board", &DemoConvoy::Board);
}

void DemoConvoy::onStart() {
    completeWindow->setActive(false);
    for (auto& s : soldiers) s->setActive(false);
    state::applyMusicSetting(world());
}

void DemoConvoy::onFrame() {
    // Level dispatch: a flag from the selection screen wins; a reload resumes levelNo.
    int requested = 0;
    for (int n = 1; n <= state::kCampaignLevels; ++n)
        if (*Level_Selection::levelFlag(n)) requested = n;
    // dispatched_ limits this fallback to a single start; without it, every frame with no flag
    // raised would start the level again. A levelNo of 0 starts nothing and leaves the fallback
    // available.
    if (requested == 0 && !dispatched_) requested = Play_Level::levelNo;
    if (requested == 0) return;
    dispatched_ = true;
    // Index i holds level i + 1: a request for 3 activates levels[2] and deactivates the rest.
    for (std::size_t i = 0; i < levels.size(); ++i) levels[i]->setActive(static_cast<int>(i) + 1 == requested);
    Play_Level::levelNo = requested;
    *Level_Selection::levelFlag(requested) = false;
    eng::Log::info(fmt::format("demo: level {} started", requested));
}

void DemoConvoy::arrive() { startRoutine(Board()); }

eng::Routine DemoConvoy::Board() {
    eng::Log::info("demo: squad boarding");
    for (std::size_t i = 0; i < soldiers.size(); ++i) {
        soldiers[i]->setActive(true);
        // No wait follows the last soldier, so n soldiers take n - 1 seconds to board.
        if (i + 1 < soldiers.size()) co_await eng::seconds(1);
    }
    // Takes off the time already spent boarding to keep the total at 11 s: four soldiers use 3 s,
    // leaving 8 s. The size check keeps an empty squad from wrapping the unsigned subtraction.
    co_await eng::seconds(11.0 - static_cast<double>(soldiers.size() > 0 ? soldiers.size() - 1 : 0));
    state::freezeUnderWindow(world());
    int level = Play_Level::levelNo;
    // The last level has no successor to open, so it skips the store but still shows the window.
    if (level >= 1 && level < state::kCampaignLevels) {
        world().prefs().setInt(state::keys::unLock, level + 1);
        if (level == 1) eng::Log::info("set value = 2");
    }
    completeWindow->setActive(true);
    eng::Log::info(fmt::format("demo: level {} complete", level));
}

void DemoConvoy::next_Level() {
    state::clickFeedback(*this, clickSound);
    Play_Level::levelNo += 1;
    world().setTimeScale(1);
    world().audio().setListenerVolume(1);
    world().reloadScene();
}

void DemoConvoy::goToMenu() {
    state::clickFeedback(*this, clickSound);
    world().setTimeScale(1);
    world().loadScene(state::scenes::MainMenu);
}
