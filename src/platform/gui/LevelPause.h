// LevelPause: a level's pause, for the moments the game itself does not see coming. Every
// level carries one (the level generators place it on the pause button of the level's HUD,
// tools/scenelib.py), so a scene with one is a level (the generators mark it so in the scene
// list). When the window loses its focus or is minimised (Input::focusLost), or the pad's
// Start goes down, it presses that button, so the level's own pause operation opens the
// level's own pause window. Pause() does the same for anything else that should pause the
// level (the back key, say).
//
// It presses only a button that a player could press now: one that is live, enabled and
// interactable, and that the pointer would reach at its centre (a window over the HUD, such
// as the pause window itself or a result window, takes that press). Nor does it press while
// the level stands still (time scale 0: paused already, or under a result window).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/gui/Button.h"

namespace eng {

class LevelPause : public Component {
    CONVOY_COMPONENT(LevelPause)
public:
    Ref<Button> pauseButton;  // empty: the button on its own object

    // Presses the pause button when it shows (see above); true when it did.
    bool Pause();

private:
    void onFrame() override;
};

}  // namespace eng
