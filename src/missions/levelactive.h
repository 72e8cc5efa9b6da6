// levelactive: the level script of a scene that holds ten levels. When it is created it reads
// the level chosen on the Levelselection screen; on start it activates that level's content
// and its task panel, and hides the panel again 3 scaled seconds later (level 1's routine
// hides Task1 and Task2). Other levels' objects are left as the scene has them; a number
// outside 1 ... 10 activates nothing.
#pragma once

#include "platform/core/Component.h"
#include "state/LevelTarget.h"

class levelactive : public eng::Component, public state::TargetSource {
    CONVOY_COMPONENT(levelactive)
public:
    // The HUD's current target (state/LevelTarget.h).
    bool currentTarget(state::LevelTarget& out) const override;
    using ObjectRef = eng::Ref<eng::GameObject>;

    ObjectRef Level1, Task1, Level2, Task2, Level3, Task3, Level4, Task4, Level5, Task5;
    ObjectRef Level6, Task6, Level7, Task7, Level8, Task8, Level9, Task9, Level10, Task10;

    // Activates the chosen level and its task panel and starts the panel's routine.
    void LevelSelection();

private:
    void onCreated() override;
    void onStart() override;

    eng::Routine TaskDisable();
    eng::Routine TaskDisable2();
    eng::Routine TaskDisable3();
    eng::Routine TaskDisable4();
    eng::Routine TaskDisable5();
    eng::Routine TaskDisable6();
    eng::Routine TaskDisable7();
    eng::Routine TaskDisable8();
    eng::Routine TaskDisable9();
    eng::Routine TaskDisable10();
    // Waits 3 s, then hides the task panel of level n (and Task2 as well for level 1).
    eng::Routine hideTask(int n);

    int var = 0;  // the chosen level

    friend struct levelactiveTable;
};
