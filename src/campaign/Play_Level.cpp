/*
 * Runs one campaign mission as timed chains set off by contacts. onFrame settles which level group
 * is active; the trigger and collision handlers then start routines that show soldiers, free or
 * stop the truck and open a window. A window opens with time scale 0 and listener volume 0, and
 * the button handlers set time running again. Within a scene isPick carries the pick-up over to
 * the drop-off; across reloads the static levelNo carries the level, so restart keeps it and
 * next_Level raises it before the scene is loaded afresh.
 */
#include "campaign/Play_Level.h"

#include <array>
#include <string>

#include "campaign/Level_Selection.h"
#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "state/GameState.h"
#include "state/SharedSteps.h"

// Starts at 0, which matches no level, so onFrame activates no group until a request flag is set.
int Play_Level::levelNo = {};

namespace {

using Member = Play_Level::ObjectRef Play_Level::*;

// The tables are indexed by level minus 1, so their order is part of the logic: entry 0 belongs to
// level 1 and entry 14 to level 15, here and in kLevelOps.
constexpr std::array<Member, 15> kGroups{&Play_Level::L1,  &Play_Level::L2,  &Play_Level::L3,  &Play_Level::L4,
                                         &Play_Level::L5,  &Play_Level::L6,  &Play_Level::L7,  &Play_Level::L8,
                                         &Play_Level::L9,  &Play_Level::L10, &Play_Level::L11, &Play_Level::L12,
                                         &Play_Level::L13, &Play_Level::L14, &Play_Level::L15};
constexpr std::array<Member, 5> kPick{&Play_Level::Pick_army_1, &Play_Level::Pick_army_2, &Play_Level::Pick_army_3,
                                      &Play_Level::Pick_army_4, &Play_Level::Pick_army_5};
constexpr std::array<Member, 5> kDrop{&Play_Level::Drop_army_1, &Play_Level::Drop_army_2, &Play_Level::Drop_army_3,
                                      &Play_Level::Drop_army_4, &Play_Level::Drop_army_5};
constexpr std::array<void (Play_Level::*)(), 15> kLevelOps{
    &Play_Level::Level_1,  &Play_Level::Level_2,  &Play_Level::Level_3,  &Play_Level::Level_4,  &Play_Level::Level_5,
    &Play_Level::Level_6,  &Play_Level::Level_7,  &Play_Level::Level_8,  &Play_Level::Level_9,  &Play_Level::Level_10,
    &Play_Level::Level_11, &Play_Level::Level_12, &Play_Level::Level_13, &Play_Level::Level_14, &Play_Level::Level_15};

// There is no null test here, so each object passed in has to be assigned.
void show(Play_Level::ObjectRef& o, bool on) { o->setActive(on); }

}  // namespace

CONVOY_REGISTER(Play_Level) {
    c.summary("The campaign scene's mission controller, on the player's truck: it makes the requested level's group "
              "the one active, holds the truck at the pick-up (\"Cube_Pick\") while the squad boards and at the "
              "drop-off (\"Cube_Drop\") while it leaves, opens the complete window and stores the next level, and "
              "ends the game at an obstacle (\"GameOver\"), a mine (\"Mines\") or a drop-off without the squad. Its "
              "operations serve the pause, complete and game-over windows.");
    // Names are built from the index: i = 4 registers "L5" with kGroups[4]. The soldier and
    // operation loops below pair name and table entry in the same way.
    for (int i = 0; i < 15; ++i)
        c.field("L" + std::to_string(i + 1), kGroups[i])
            .meaning("The group of level " + std::to_string(i + 1) + ": its road, hazards and zones, active while it is played.");
    c.classValue("levelNo", &Play_Level::levelNo);
    c.field("truck", &Play_Level::truck)
        .meaning("The truck's Rigidbody, held at the pick-up and the drop-off and thrown by a mine.");
    c.field("burner", &Play_Level::burner)
        .meaning("The template of the burning truck left after a mine.");
    c.field("before_pick", &Play_Level::before_pick)
        .meaning("Shown before the squad is picked up (the \"take the squad\" hint).");
    c.field("after_pick", &Play_Level::after_pick)
        .meaning("Shown once the squad is on the truck.");
    c.field("Sitting_Army", &Play_Level::Sitting_Army)
        .meaning("The soldiers seated on the truck's bed.");
    for (int i = 0; i < 5; ++i)
        c.field("Pick_army_" + std::to_string(i + 1), kPick[i])
            .meaning("Soldier " + std::to_string(i + 1) + " of the pick-up point, shown one a second after the truck stops.");
    for (int i = 0; i < 5; ++i)
        c.field("Drop_army_" + std::to_string(i + 1), kDrop[i])
            .meaning("Soldier " + std::to_string(i + 1) + " of the drop-off point, shown one a second as the squad leaves.");
    c.field("Level_Complete_Window", &Play_Level::Level_Complete_Window)
        .meaning("The window opened when the level is complete.");
    c.field("GameOver_Window", &Play_Level::GameOver_Window)
        .meaning("The window opened when the game is over.");
    c.field("ButtonClick", &Play_Level::ButtonClick)
        .meaning("The buttons' click.");
    c.field("pauseWindow", &Play_Level::pauseWindow)
        .meaning("The pause window.");
    c.field("FailedTask", &Play_Level::FailedTask)
        .meaning("The \"task failed\" message at a drop-off without the squad.");
    c.field("explosionForce", &Play_Level::explosionForce)
        .meaning("Strength of a mine's blast on the truck.");
    c.field("explosionRadius", &Play_Level::explosionRadius)
        .meaning("Radius of a mine's blast, in metres.");
    c.field("explosionLift", &Play_Level::explosionLift)
        .meaning("How far below the mine the blast is centred for its direction, so that it throws the truck up.");
    for (int i = 0; i < 15; ++i) c.op("Level_" + std::to_string(i + 1), kLevelOps[i]);
    c.op("pause", &Play_Level::pause);
    c.op("resume", &Play_Level::resume);
    c.op("restart", &Play_Level::restart);
    c.op("next_Level", &Play_Level::next_Level);
    c.op("goToMenu", &Play_Level::goToMenu);
    c.op("explode", &Play_Level::explode);
    c.routine("PickArmy1", &Play_Level::PickArmy1);
    c.routine("PickArmy2", &Play_Level::PickArmy2);
    c.routine("PickArmy3", &Play_Level::PickArmy3);
    c.routine("PickArmy4", &Play_Level::PickArmy4);
    c.routine("PickArmy", &Play_Level::PickArmy);
    c.routine("DropArmy1", &Play_Level::DropArmy1);
    c.routine("DropArmy2", &Play_Level::DropArmy2);
    c.routine("DropArmy3", &Play_Level::DropArmy3);
    c.routine("DropArmy4", &Play_Level::DropArmy4);
    c.routine("DropArmy", &Play_Level::DropArmy);
    c.routine("failed", &Play_Level::failed);
    c.routine("wait", &Play_Level::wait);
}

// Returns the address of the reference, not the object, so a non-null result can still hold an
// unset group. Level 15 gives the address of L15; 0 and 16 give nullptr.
Play_Level::ObjectRef* Play_Level::levelGroup(int n) { return n >= 1 && n <= 15 ? &(this->*kGroups[n - 1]) : nullptr; }

// Puts the scene into its state before the pick-up, whatever was left active in it. The truck
// reference is replaced by the own object's Rigidbody, which hold(), PickArmy and the mine code
// then rely on.
void Play_Level::onStart() {
    show(Level_Complete_Window, false);
    show(GameOver_Window, false);
    show(pauseWindow, false);
    show(FailedTask, false);
    show(before_pick, true);
    show(after_pick, false);
    show(Sitting_Army, false);
    state::applyMusicSetting(world());
    truck = getComponent<eng::Rigidbody>();
    for (Member m : kPick) show(this->*m, false);
    for (Member m : kDrop) show(this->*m, false);
}

// With levelNo 3 and a request for 5, step 3 activates group 3 and step 5 then group 5. With
// levelNo 5 and a request for 3, step 3 sets levelNo to 3, so step 5 no longer matches. Without a
// request the current level's operation still runs each frame and puts its group back if something
// else switched it. kCampaignLevels must not exceed 15, the size of kLevelOps.
void Play_Level::onFrame() {
    // Level dispatch: both the request flag and levelNo are read afresh for each level, so a
    // pending request runs after a stale number's step and leaves levelNo at the request.
    for (int n = 1; n <= state::kCampaignLevels; ++n)
        if (*Level_Selection::levelFlag(n) || levelNo == n) (this->*kLevelOps[n - 1])();
}

void Play_Level::activateLevel(int n) {
    for (int i = 1; i <= 15; ++i) {
        ObjectRef& group = *levelGroup(i);
        // Groups of levels a build does not offer may be left unset.
        if (group) group->setActive(i == n);
    }
    // The request has to be cleared once it is taken over into levelNo: a flag for 3 left set
    // would, after levelNo moved to 4, run step 3 again and pull levelNo back to 3.
    levelNo = n;
    *Level_Selection::levelFlag(n) = false;
}

// Zones are matched by object name here, but PickArmy and currentTarget look them up by tag, so a
// zone object needs the same text as both name and tag.
void Play_Level::onTriggerEnter(const eng::ContactInfo& info) {
    const std::string& name = info.other->name();
    if (name == "Cube_Pick") {
        isPick = true;
        hold();
        show(Pick_army_1, true);
        startRoutine(PickArmy1());
    }
    if (name == "Cube_Drop") {
        // isPick is set on entering the pick-up and not reset in this class; a reloaded scene
        // begins with a new component and false. Without the squad the truck is not held and can
        // roll on until failed() stops time.
        if (isPick) {
            hold();
            show(Drop_army_1, true);
            startRoutine(DropArmy1());
        } else {
            show(FailedTask, true);
            startRoutine(failed());
        }
    }
}

// PickArmy lifts the hold with releaseAll. Nothing lifts it after the drop-off, since DropArmy
// stops time and the level is over.
void Play_Level::hold() {
    // Position and heading: a truck whose wheels drive on by themselves cannot turn on the
    // spot, while pitch and roll stay free, so that it settles level on its wheels.
    truck->setConstraints({eng::RigidbodyConstraints::FreezePosition | eng::RigidbodyConstraints::FreezeRotationY});
}

// The trigger handler shows soldier 1 at 0 s, the four links show soldiers 2 to 5 at 1, 2, 3 and 4
// s, and the last link starts PickArmy or DropArmy, whose 7 s wait ends at 11 s. The soldier
// reference is used after the wait; it names a member, so the component has to outlive the
// routine.
eng::Routine Play_Level::soldierStep(ObjectRef& soldier, eng::Routine (Play_Level::*next)()) {
    co_await eng::seconds(1);
    show(soldier, true);
    startRoutine((this->*next)());
}

eng::Routine Play_Level::PickArmy() {
    co_await eng::seconds(7);
    truck->releaseAll();
    show(Sitting_Army, true);
    // The zone stays until the squad is seated, so currentTarget keeps naming the pick-up until
    // then and moves on to the drop-off afterwards. With the zone gone, driving back cannot start
    // a second boarding.
    if (eng::GameObject* pick = world().findWithTag("Cube_Pick")) world().destroy(*pick);
    show(before_pick, false);
    show(after_pick, true);
}

eng::Routine Play_Level::DropArmy() {
    co_await eng::seconds(7);
    world().setTimeScale(0);
    show(Sitting_Army, false);
    show(after_pick, false);  // the "take the squad" hint does not stand over the window
    writeUnlock();
    show(Level_Complete_Window, true);
    world().audio().setListenerVolume(0);
}

// Level 1 stores 2 and level 14 stores 15. Level 15 has no successor and stores nothing, as does a
// levelNo of 0.
void Play_Level::writeUnlock() {
    // Level N opens level N + 1; the write replaces whatever was stored.
    if (levelNo == 1) {
        world().prefs().setInt(state::keys::unLock, 2);
        eng::Log::info("set value = 2");
    } else if (levelNo >= 2 && levelNo <= 14) {
        world().prefs().setInt(state::keys::unLock, levelNo + 1);
    }
}

eng::Routine Play_Level::failed() {
    co_await eng::seconds(2);
    world().setTimeScale(0);
    show(FailedTask, false);
    show(GameOver_Window, true);
    world().audio().setListenerVolume(0);
}

// Started by a mine hit: the 3 s leave time running so that the throw and the explosion effect can
// be seen before the game stops.
eng::Routine Play_Level::wait() {
    co_await eng::seconds(3);
    world().setTimeScale(0);
    show(GameOver_Window, true);
    world().audio().setListenerVolume(0);
}

void Play_Level::onCollisionEnter(const eng::CollisionInfo& info) {
    eng::GameObject& other = *info.other;
    if (other.compareTag("GameOver")) {
        world().setTimeScale(0);
        show(GameOver_Window, true);
        world().audio().setListenerVolume(0);
        return;
    }
    if (other.compareTag("Mines")) {
        // Must be set before explode() runs, which reads it to remove this mine rather than
        // another one found by tag.
        lastMine_ = &other;
        eng::Vec3 at = transform().position();
        // The blast position is this object's own, not the mine's.
        truck->addExplosionForce(explosionForce, at, explosionRadius, explosionLift, eng::ForceMode::Force);
        explode();
        world().instantiate(*burner, transform().position(), transform().rotation());
        startRoutine(wait());
    }
}

// Clearing before playing restarts an effect that is already running. The mine is removed after
// the effect's duration; without a particle system the delay is 0.
void Play_Level::explode() {
    double duration = 0;
    if (auto* effect = getComponent<eng::ParticleSystem>()) {
        effect->clear();
        effect->play();
        duration = effect->duration;
    }
    // The mine the truck hit goes; without one (a call from a button) the first active mine.
    eng::GameObject* mine = lastMine_.get();
    if (!mine) mine = world().findWithTag("Mines");
    if (mine) world().destroy(*mine, duration);
}

void Play_Level::hideWindows() {
    show(Level_Complete_Window, false);
    show(GameOver_Window, false);
    show(pauseWindow, false);
}

void Play_Level::pause() {
    state::clickFeedback(*this, ButtonClick);
    world().setTimeScale(0);
    show(pauseWindow, true);
    world().audio().setListenerVolume(0);
}

// The sound is left to applyMusicSetting instead of a fixed volume of 1, so that resuming respects
// the music setting.
void Play_Level::resume() {
    state::clickFeedback(*this, ButtonClick);
    show(pauseWindow, false);
    show(Level_Complete_Window, false);
    show(GameOver_Window, false);
    world().setTimeScale(1);
    state::applyMusicSetting(world());
}

// levelNo stays as it is, so the first frame of the reloaded scene activates the same level again.
// Time has to be set back to 1 because opening the window stopped it.
void Play_Level::restart() {
    state::clickFeedback(*this, ButtonClick);
    world().reloadScene();
    show(Level_Complete_Window, false);
    show(GameOver_Window, false);
    show(pauseWindow, false);
    world().setTimeScale(1);
    world().audio().setListenerVolume(1);
}

void Play_Level::next_Level() {
    state::clickFeedback(*this, ButtonClick);
    hideWindows();
    // Raised before the reload so that the new scene finds it: after level 4, levelNo 5 makes its
    // first frame activate group 5 without any request flag.
    levelNo += 1;
    world().reloadScene();
    world().setTimeScale(1);
    world().audio().setListenerVolume(1);
}

// levelNo is kept here; a level chosen later replaces it through its request flag.
void Play_Level::goToMenu() {
    state::clickFeedback(*this, ButtonClick);
    world().loadScene(state::scenes::MainMenu);
    world().setTimeScale(1);
}

// The pick-up zone while it stands, then the drop-off.
bool Play_Level::currentTarget(state::LevelTarget& out) const {
    // The drop-off is looked up only when no pick-up target is found.
    return state::taggedTarget(world(), "Cube_Pick", "pick-up", out) ||
           state::taggedTarget(world(), "Cube_Drop", "drop-off", out);
}
