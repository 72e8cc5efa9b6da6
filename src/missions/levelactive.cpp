/*
 * Turns a level number into the objects and the routine of that level. The number is copied from
 * the selection screen at creation, and on start LevelSelection looks for its match and uses three
 * tables that share one index: content, task panel and hiding routine. The ten routines differ
 * only in the number they hand to hideTask, which does the waiting and hiding. Registration walks
 * the same tables, so names and members stay in step.
 */
#include "missions/levelactive.h"

#include <array>
#include <string>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "ui/Levelselection.h"

using Ref = levelactive::ObjectRef levelactive::*;
using Task = eng::Routine (levelactive::*)();

// It is a friend of levelactive because the routine table takes the addresses of private members.
// Entry n - 1 of each table belongs to level n, so all three must keep the same order.
struct levelactiveTable {
    static constexpr int kLevels = 10;
    static constexpr std::array<Ref, kLevels> content{
        &levelactive::Level1, &levelactive::Level2, &levelactive::Level3, &levelactive::Level4,
        &levelactive::Level5, &levelactive::Level6, &levelactive::Level7, &levelactive::Level8,
        &levelactive::Level9, &levelactive::Level10};
    static constexpr std::array<Ref, kLevels> task{
        &levelactive::Task1, &levelactive::Task2, &levelactive::Task3, &levelactive::Task4, &levelactive::Task5,
        &levelactive::Task6, &levelactive::Task7, &levelactive::Task8, &levelactive::Task9, &levelactive::Task10};
    static constexpr std::array<Task, kLevels> routine{
        &levelactive::TaskDisable,  &levelactive::TaskDisable2, &levelactive::TaskDisable3,
        &levelactive::TaskDisable4, &levelactive::TaskDisable5, &levelactive::TaskDisable6,
        &levelactive::TaskDisable7, &levelactive::TaskDisable8, &levelactive::TaskDisable9,
        &levelactive::TaskDisable10};
    // Level 1's routine carries no number: 1 gives "TaskDisable", 2 gives "TaskDisable2".
    static std::string routineName(int n) { return n == 1 ? "TaskDisable" : "TaskDisable" + std::to_string(n); }
};

CONVOY_REGISTER(levelactive) {
    c.summary("The level script of a scene that holds ten levels: it reads the level chosen on the selection "
              "screen, shows that level's content and its task panel at start, and hides the panel 3 seconds later.");
    using T = levelactiveTable;
    for (int n = 1; n <= T::kLevels; ++n) {
        auto i = static_cast<std::size_t>(n - 1);
        c.field("Level" + std::to_string(n), T::content[i])
            .meaning("The content of level " + std::to_string(n) + ", shown when it is the one chosen.");
        c.field("Task" + std::to_string(n), T::task[i])
            .meaning("The task panel of level " + std::to_string(n) + ", shown for 3 seconds at its start.");
    }
    c.op("LevelSelection", &levelactive::LevelSelection);
    for (int n = 1; n <= T::kLevels; ++n) c.routine(T::routineName(n), T::routine[static_cast<std::size_t>(n - 1)]);
}

// Copied once, so a later change of levelno does not reach this object; LevelSelection works from
// the copy.
void levelactive::onCreated() { var = Levelselection::levelno; }

void levelactive::onStart() { LevelSelection(); }

void levelactive::LevelSelection() {
    using T = levelactiveTable;
    for (int n = 1; n <= T::kLevels; ++n) {
        // At most one pass gets beyond this test. With var 3 it is the pass with n = 3 and i = 2,
        // which shows Level3 and Task3 and starts TaskDisable3.
        if (var != n) continue;
        auto i = static_cast<std::size_t>(n - 1);
        (this->*T::content[i])->setActive(true);
        (this->*T::task[i])->setActive(true);
        startRoutine((this->*T::routine[i])());
    }
}

eng::Routine levelactive::hideTask(int n) {
    // The coroutine takes n by value, so it still has its own copy after the wait, when the
    // TaskDisable function that called it has long returned.
    co_await eng::seconds(3);
    (this->*levelactiveTable::task[static_cast<std::size_t>(n - 1)])->setActive(false);
    if (n == 1) Task2->setActive(false);
}

// These functions take no parameters so that each one fits the Task pointer type and can be
// registered under its own name.
eng::Routine levelactive::TaskDisable() { return hideTask(1); }
eng::Routine levelactive::TaskDisable2() { return hideTask(2); }
eng::Routine levelactive::TaskDisable3() { return hideTask(3); }
eng::Routine levelactive::TaskDisable4() { return hideTask(4); }
eng::Routine levelactive::TaskDisable5() { return hideTask(5); }
eng::Routine levelactive::TaskDisable6() { return hideTask(6); }
eng::Routine levelactive::TaskDisable7() { return hideTask(7); }
eng::Routine levelactive::TaskDisable8() { return hideTask(8); }
eng::Routine levelactive::TaskDisable9() { return hideTask(9); }
eng::Routine levelactive::TaskDisable10() { return hideTask(10); }

// The chosen level's rescue point (only the chosen level's group is shown).
bool levelactive::currentTarget(state::LevelTarget& out) const {
    return state::taggedTarget(world(), "levelend", "rescue point", out);
}
