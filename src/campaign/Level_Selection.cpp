/*
 * Runs the level-selection screen and hands the chosen level on to the campaign scene. The choice
 * travels in static flags, which do not depend on this component's lifetime; requestLevel leaves
 * at most one of them set, and the level buttons reach it through clickLevel. Tables of member
 * pointers let the code work by level number although each lock and each handler is a separate
 * member.
 */
#include "campaign/Level_Selection.h"

#include <array>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "state/GameState.h"
#include "state/SharedSteps.h"

// All false at program start, which means that no level has been requested.
bool Level_Selection::isLevel_1 = false, Level_Selection::isLevel_2 = false, Level_Selection::isLevel_3 = false,
     Level_Selection::isLevel_4 = false, Level_Selection::isLevel_5 = false, Level_Selection::isLevel_6 = false,
     Level_Selection::isLevel_7 = false, Level_Selection::isLevel_8 = false, Level_Selection::isLevel_9 = false,
     Level_Selection::isLevel_10 = false, Level_Selection::isLevel_11 = false, Level_Selection::isLevel_12 = false,
     Level_Selection::isLevel_13 = false, Level_Selection::isLevel_14 = false, Level_Selection::isLevel_15 = false;

namespace {

using Member = Level_Selection::ObjectRef Level_Selection::*;

// Locks of levels 2 ... 15.
constexpr std::array<Member, 14> kLocks{
    &Level_Selection::Unlock_2,  &Level_Selection::Unlock_3,  &Level_Selection::Unlock_4,  &Level_Selection::Unlock_5,
    &Level_Selection::Unlock_6,  &Level_Selection::Unlock_7,  &Level_Selection::Unlock_8,  &Level_Selection::Unlock_9,
    &Level_Selection::Unlock_10, &Level_Selection::Unlock_11, &Level_Selection::Unlock_12, &Level_Selection::Unlock_13,
    &Level_Selection::Unlock_14, &Level_Selection::Unlock_15};

// Level n sits at index n - 1 here, whereas kLocks starts at level 2 and uses n - 2.
constexpr std::array<void (Level_Selection::*)(), 15> kClicks{
    &Level_Selection::Click_Level1,  &Level_Selection::Click_Level2,  &Level_Selection::Click_Level3,
    &Level_Selection::Click_Level4,  &Level_Selection::Click_Level5,  &Level_Selection::Click_Level6,
    &Level_Selection::Click_Level7,  &Level_Selection::Click_Level8,  &Level_Selection::Click_Level9,
    &Level_Selection::Click_Level10, &Level_Selection::Click_Level11, &Level_Selection::Click_Level12,
    &Level_Selection::Click_Level13, &Level_Selection::Click_Level14, &Level_Selection::Click_Level15};

}  // namespace

// Returns the address of the flag itself, so a caller can both read and set it. Level 1 maps to
// index 0 and level 15 to index 14; 0 or 16 gives nullptr.
bool* Level_Selection::levelFlag(int n) {
    static bool* const flags[] = {&isLevel_1,  &isLevel_2,  &isLevel_3,  &isLevel_4,  &isLevel_5,
                                  &isLevel_6,  &isLevel_7,  &isLevel_8,  &isLevel_9,  &isLevel_10,
                                  &isLevel_11, &isLevel_12, &isLevel_13, &isLevel_14, &isLevel_15};
    return n >= 1 && n <= 15 ? flags[n - 1] : nullptr;
}

void Level_Selection::requestLevel(int n) {
    // Writing every flag on each call wipes an earlier request. The loop stays inside levelFlag's
    // range, so the result can be dereferenced without a test. An n outside 1 to 15 matches no i
    // and leaves no request at all.
    for (int i = 1; i <= 15; ++i) *levelFlag(i) = (i == n);
}

Level_Selection::ObjectRef* Level_Selection::lockOf(int n) {
    // The member pointer is applied to this instance, so the result is this screen's own lock:
    // level 2 uses index 0, level 15 index 13.
    return n >= 2 && n <= 15 ? &(this->*kLocks[static_cast<std::size_t>(n - 2)]) : nullptr;
}

CONVOY_REGISTER(Level_Selection) {
    c.summary("The campaign's level-selection screen: at start it applies the music setting, hides the loading "
              "panel and hides the locks of the levels unlocked so far (the stored \"unLock\"); a level button "
              "records the level and loads the campaign scene. An active lock covers its button and takes the "
              "press.");
    for (int i = 1; i <= 15; ++i) c.classValue("isLevel_" + std::to_string(i), Level_Selection::levelFlag(i));
    c.field("ClickSound", &Level_Selection::ClickSound)
        .meaning("The buttons' click.");
    c.field("Loading", &Level_Selection::Loading)
        .meaning("The loading panel, shown while the campaign scene loads.");
    for (int n = 2; n <= 15; ++n)
        c.field("Unlock_" + std::to_string(n), kLocks[static_cast<std::size_t>(n - 2)])
            .meaning("The lock picture over level " + std::to_string(n) + "'s button, hidden once that level is unlocked.");
    for (int n = 1; n <= 15; ++n) c.op("Click_Level" + std::to_string(n), kClicks[static_cast<std::size_t>(n - 1)]);
    c.op("Go_Back", &Level_Selection::Go_Back);
}

void Level_Selection::onStart() {
    state::applyMusicSetting(world());
    Loading->setActive(false);
    int open = world().prefs().getInt(state::keys::unLock, 0);
    if (open == 2) eng::Log::info("Open Level 2");
    // With open at 4, the locks of levels 2 to 4 are hidden and those from 5 up are shown.
    // kCampaignLevels must not exceed 15, the last level for which lockOf returns a lock, because
    // the result is dereferenced directly.
    if (open >= 2 && open <= state::kCampaignLevels)
        for (int k = 2; k <= state::kCampaignLevels; ++k) (*lockOf(k))->setActive(k > open);
}

// Common path of the Click_Level handlers, which differ only in the n they pass.
void Level_Selection::clickLevel(int n) {
    state::clickFeedback(*this, ClickSound);
    Loading->setActive(true);
    world().loadScene(state::scenes::CampaignScene);
    requestLevel(n);
}

void Level_Selection::Go_Back() {
    state::clickFeedback(*this, ClickSound);
    world().loadScene(state::scenes::MainMenu);
}
