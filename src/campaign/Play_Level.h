// Play_Level: the campaign scene's mission controller, on the player's truck.
//
// Every frame it turns a pending level request (Level_Selection.isLevel_N) or the level
// number that outlived a reload (levelNo) into the one active level group. Entering
// "Cube_Pick" holds the truck (position and heading, so that a truck that drives on by
// itself does not turn on the spot) while five soldiers show up one a second; 11 s after entry the
// squad sits on the truck and the truck is free. Entering "Cube_Drop" with the squad holds
// it again, and 11 s after entry the level is complete: time stops, the next level is stored
// under "unLock", the "take the squad" hint goes and the complete window opens. "Cube_Drop" without the squad fails the task
// (game over 2 s later); a "GameOver" obstacle ends the game at once; a mine ("Mines") throws
// the truck, leaves a burning copy and ends the game 3 s later. It also carries the handlers
// of the pause, complete and game-over windows.
#pragma once

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "state/LevelTarget.h"

namespace eng {
class Rigidbody;
}

class Play_Level : public eng::Component, public state::TargetSource {
    CONVOY_COMPONENT(Play_Level)
public:
    // The HUD's current target (state/LevelTarget.h).
    bool currentTarget(state::LevelTarget& out) const override;
    using ObjectRef = eng::Ref<eng::GameObject>;

    // Level groups of levels 1 ... 15; exactly one is active while a level is played.
    ObjectRef L1, L2, L3, L4, L5, L6, L7, L8, L9, L10, L11, L12, L13, L14, L15;
    // The campaign level being played (1 ... 15); outlives reloads of the campaign scene.
    static int levelNo;
    // The truck's rigid body, taken from the own object at start.
    eng::Ref<eng::Rigidbody> truck;
    // Template of the burning effect left where the truck hits a mine.
    ObjectRef burner;
    ObjectRef before_pick, after_pick, Sitting_Army;
    ObjectRef Pick_army_1, Pick_army_2, Pick_army_3, Pick_army_4, Pick_army_5;
    ObjectRef Drop_army_1, Drop_army_2, Drop_army_3, Drop_army_4, Drop_army_5;
    ObjectRef Level_Complete_Window, GameOver_Window;
    const eng::AudioClip* ButtonClick = nullptr;
    ObjectRef pauseWindow, FailedTask;
    float explosionForce = 100;
    float explosionRadius = 10;
    float explosionLift = 10;

    // Level operations: only group N active, levelNo = N, the request flag of N cleared.
    void Level_1() { activateLevel(1); }
    void Level_2() { activateLevel(2); }
    void Level_3() { activateLevel(3); }
    void Level_4() { activateLevel(4); }
    void Level_5() { activateLevel(5); }
    void Level_6() { activateLevel(6); }
    void Level_7() { activateLevel(7); }
    void Level_8() { activateLevel(8); }
    void Level_9() { activateLevel(9); }
    void Level_10() { activateLevel(10); }
    void Level_11() { activateLevel(11); }
    void Level_12() { activateLevel(12); }
    void Level_13() { activateLevel(13); }
    void Level_14() { activateLevel(14); }
    void Level_15() { activateLevel(15); }
    void activateLevel(int n);

    // Window handlers.
    void pause();
    void resume();
    void restart();
    void next_Level();
    void goToMenu();
    // The mine explosion effect: the truck's particle effect, the mine removed after it.
    void explode();

    // The level group of level n (1 ... 15), or nullptr out of range.
    ObjectRef* levelGroup(int n);
    bool pickStarted() const { return isPick; }

private:
    void onStart() override;
    void onFrame() override;
    void onTriggerEnter(const eng::ContactInfo& info) override;
    void onCollisionEnter(const eng::CollisionInfo& info) override;

    eng::Routine PickArmy1() { return soldierStep(Pick_army_2, &Play_Level::PickArmy2); }
    eng::Routine PickArmy2() { return soldierStep(Pick_army_3, &Play_Level::PickArmy3); }
    eng::Routine PickArmy3() { return soldierStep(Pick_army_4, &Play_Level::PickArmy4); }
    eng::Routine PickArmy4() { return soldierStep(Pick_army_5, &Play_Level::PickArmy); }
    eng::Routine PickArmy();
    eng::Routine DropArmy1() { return soldierStep(Drop_army_2, &Play_Level::DropArmy2); }
    eng::Routine DropArmy2() { return soldierStep(Drop_army_3, &Play_Level::DropArmy3); }
    eng::Routine DropArmy3() { return soldierStep(Drop_army_4, &Play_Level::DropArmy4); }
    eng::Routine DropArmy4() { return soldierStep(Drop_army_5, &Play_Level::DropArmy); }
    eng::Routine DropArmy();
    eng::Routine failed();
    eng::Routine wait();
    // One link of a boarding or leaving chain: 1 s, the next soldier shown, the next link.
    eng::Routine soldierStep(ObjectRef& soldier, eng::Routine (Play_Level::*next)());
    void hideWindows();
    void writeUnlock();
    // Holds the truck in a zone: position and heading frozen.
    void hold();

    bool isPick = false;
    ObjectRef lastMine_;  // the mine the truck hit; removed by explode()
};
