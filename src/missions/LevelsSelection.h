// LevelsSelection: the level script of a scene that holds ten levels. When it is created it
// reads the level chosen on the Levels screen; on start it hides all ten levels' content, then
// activates the chosen one and logs its name ("Level-1" ... "Level-10"). A number outside
// 1 ... 10 leaves every level hidden and logs nothing.
#pragma once

#include "platform/core/Component.h"
#include "state/LevelTarget.h"

class LevelsSelection : public eng::Component, public state::TargetSource {
    CONVOY_COMPONENT(LevelsSelection)
public:
    // The HUD's current target (state/LevelTarget.h).
    bool currentTarget(state::LevelTarget& out) const override;
    using ObjectRef = eng::Ref<eng::GameObject>;

    ObjectRef Level1, Level2, Level3, Level4, Level5, Level6, Level7, Level8, Level9, Level10;

    // Hides every level, then shows the chosen one.
    void LevelSelection();

private:
    void onCreated() override;
    void onStart() override;

    int var = 0;  // the chosen level
};
