/*
 * Gates the choice of level on lock objects. onStart hides the locks that the stored progress has
 * opened, and Click_Level then tests those same objects, not the preference, before it records the
 * request and loads the campaign scene.
 */
#include "demo/DemoLevelSelect.h"

#include <fmt/format.h>

#include "campaign/Level_Selection.h"
#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "state/GameState.h"
#include "state/SharedSteps.h"

CONVOY_REGISTER(DemoLevelSelect) {
    c.field("clickSound", &DemoLevelSelect::clickSound);
    c.field("locks", &DemoLevelSelect::locks);
    c.op("Click_Level", &DemoLevelSelect::Click_Level);
    c.op("Go_Back", &DemoLevelSelect::Go_Back);
}

void DemoLevelSelect::onStart() {
    state::applyMusicSetting(world());
    int open = world().prefs().getInt(state::keys::unLock);
    // Lock i covers level i + 2; levels up to "unLock" are open (0 and 1 leave the locks as they are).
    for (int level = 2; level <= open && level <= state::kCampaignLevels; ++level) {
        // With "unLock" at 3, levels 2 and 3 hide locks 0 and 1.
        std::size_t i = static_cast<std::size_t>(level - 2);
        if (i < locks.size()) locks[i]->setActive(false);
    }
}

void DemoLevelSelect::Click_Level(int n) {
    // Runs ahead of the checks, so a locked or out-of-range choice still gives feedback.
    state::clickFeedback(*this, clickSound);
    if (n < 1 || n > state::kCampaignLevels) return;
    // A level with no lock entry counts as open, as level 1 does. Testing n >= 2 first keeps n - 2
    // from going negative before the unsigned cast.
    if (n >= 2 && static_cast<std::size_t>(n - 2) < locks.size() && locks[static_cast<std::size_t>(n - 2)]->activeSelf()) {
        eng::Log::info(fmt::format("demo: level {} is locked", n));
        return;
    }
    Level_Selection::requestLevel(n);
    world().loadScene(state::scenes::CampaignScene);
}

void DemoLevelSelect::Go_Back() {
    state::clickFeedback(*this, clickSound);
    world().loadScene(state::scenes::MainMenu);
}
