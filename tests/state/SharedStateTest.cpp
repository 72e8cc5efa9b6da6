// Shared game state: class-level values, keys and the shared steps of the screens.
#include <gtest/gtest.h>

#include "ads/AdManager.h"
#include "campaign/Level_Selection.h"
#include "campaign/Play_Level.h"
#include "platform/core/PrefStore.h"
#include "state/GameState.h"
#include "state/SharedSteps.h"
#include "support/EngineFixture.h"
#include "ui/CarSelectionLevels.h"
#include "ui/LiveMenu.h"
#include "ui/Levels.h"
#include "ui/Levelselection.h"
#include "ui/level_Selection.h"
#include "ui/levels.h"

using namespace eng;

class SharedState : public test::EngineTest {};

// Class-level values outlive a single world, so they are registered by "Class.member" name and
// cleared together. An unregistered one would carry its value into whatever runs next.
TEST_F(SharedState, EveryClassLevelValueIsRegisteredAndResetsToZero) {
    const char* names[] = {"Level_Selection.isLevel_1", "Level_Selection.isLevel_15", "Play_Level.levelNo",
                           "LiveMenu.musicBool",        "Levels.levelno",             "Levelselection.levelno",
                           "level_Selection.level_no",  "levels.CarSelect",           "CarSelectionLevels.CarSelect",
                           "AdManager._instance"};
    for (auto* n : names) EXPECT_NE(Registry::instance().findClassValue(n), nullptr) << n;

    // Each value is first made non-zero, or the reset would have nothing to show. Several class
    // names differ only in the case of their letters, such as Levels and levels, yet each keeps a
    // value of its own.
    Level_Selection::requestLevel(3);
    Play_Level::levelNo = 9;
    LiveMenu::musicBool = true;
    Levels::levelno = 4;
    Levelselection::levelno = 5;
    level_Selection::level_no = 6;
    levels::CarSelect = 2;
    CarSelectionLevels::CarSelect = 3;
    Registry::instance().resetClassValues();
    for (int n = 1; n <= 15; ++n) EXPECT_FALSE(*Level_Selection::levelFlag(n)) << n;
    EXPECT_EQ(Play_Level::levelNo, 0);
    EXPECT_FALSE(LiveMenu::musicBool);
    EXPECT_EQ(Levels::levelno + Levelselection::levelno + level_Selection::level_no + levels::CarSelect +
                  CarSelectionLevels::CarSelect,
              0);
    EXPECT_EQ(AdManager::Instance(), nullptr);
}

// Flags 2 and 14 are raised first, on either side of 7, so that clearing is really tested.
// levelFlag gives a pointer for 1 to 15 and null outside that range, so check the number or the
// pointer before using it.
TEST_F(SharedState, ALevelRequestSetsOneFlagAndClearsTheOtherFourteen) {
    Level_Selection::isLevel_2 = true;
    Level_Selection::isLevel_14 = true;
    Level_Selection::requestLevel(7);
    for (int n = 1; n <= 15; ++n) EXPECT_EQ(*Level_Selection::levelFlag(n), n == 7) << n;
    EXPECT_EQ(Level_Selection::levelFlag(0), nullptr);
    EXPECT_EQ(Level_Selection::levelFlag(16), nullptr);
}

// set reports success and leaves the value alone when the type does not fit: after "twelve" is
// refused, levelNo is still 12. The AdManager instance cannot be set from a path text at all.
TEST_F(SharedState, ClassLevelValuesAreSetFromText) {
    std::string error;
    auto* v = Registry::instance().findClassValue("Play_Level.levelNo");
    ASSERT_TRUE(v->set(Json(12), error));
    EXPECT_EQ(Play_Level::levelNo, 12);
    EXPECT_FALSE(v->set(Json("twelve"), error));
    EXPECT_EQ(Play_Level::levelNo, 12) << "a rejected value changes nothing";
    EXPECT_FALSE(Registry::instance().findClassValue("AdManager._instance")->set(Json("/Ads"), error));
}

TEST_F(SharedState, ApplyingTheMusicSettingAndFreezing) {
    LiveMenu::musicBool = false;
    state::applyMusicSetting(world);
    EXPECT_EQ(world.audio().listenerVolume(), 0);
    // Music is switched on before the freeze so that the volume can be seen to drop from 1 to 0.
    // musicBool stays true meanwhile, so the freeze mutes whatever the setting says.
    LiveMenu::musicBool = true;
    state::applyMusicSetting(world);
    EXPECT_EQ(world.audio().listenerVolume(), 1);
    state::freezeUnderWindow(world);
    EXPECT_EQ(world.time().timeScale, 0);
    EXPECT_EQ(world.audio().listenerVolume(), 0);
}

// Three calls leave two events. The muted click is still recorded, with loudness 0, while a null
// clip records nothing. The position comes from the object that holds the handler, here (3, 0, 1).
TEST_F(SharedState, ClickFeedbackPlaysAtTheHandlerAndIsSilentWhenMuted) {
    AudioClip click;
    click.path = "sounds/click.wav";
    GameObject& button = world.createObject("button");
    button.transform().setPosition({3, 0, 1});
    auto& handler = button.addComponent<Play_Level>();
    state::clickFeedback(handler, &click);
    world.audio().setListenerVolume(0);
    state::clickFeedback(handler, &click);
    state::clickFeedback(handler, nullptr);
    auto& events = world.audio().recording()->events();
    std::vector<float> loud;
    for (auto& e : events)
        if (e.kind == "oneShot") {
            loud.push_back(e.loudness);
            EXPECT_EQ(e.position, Vec3(3, 0, 1));
        }
    EXPECT_EQ(loud, (std::vector<float>{1.0f, 0.0f}));
}

TEST_F(SharedState, FirstRunReadsDefaults) {
    PrefStore& p = world.prefs();
    EXPECT_EQ(p.getInt(state::keys::unLock), 0);
    EXPECT_EQ(p.getInt(state::keys::val), 0);
    EXPECT_EQ(p.getInt(state::keys::count), 0);
    EXPECT_EQ(p.getInt(state::keys::LevelsCleared), 0);
    // The 4 comes from the default passed in the call, not from the store; without one, a missing
    // int key reads as 0.
    EXPECT_EQ(p.getInt(state::keys::selectedWheel, state::keys::selectedWheelDefault), 4);
    EXPECT_EQ(p.getString(state::keys::SoundOn), "");
    p.setInt("unlock", 5);
    EXPECT_EQ(p.getInt(state::keys::unLock), 0) << "keys are case-sensitive";
}
