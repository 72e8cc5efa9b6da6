// LevelPause: a level's pause, for the back key and for the moments the game itself does not
// see coming. Every level carries one (the level generators place it on the pause button of
// the level's HUD, tools/scenelib.py), so a scene with one is a level (the generators mark it
// so in the scene list). When the window loses its focus or is minimised (Input::focusLost),
// it presses that button, so the level's own pause operation opens the level's own pause
// window. The back key (Escape, the Cancel binding) and the pad's Start do the same, and
// pressed again while the pause window shows they press its resume button. Pause() presses
// the pause button for anything else that should pause the level.
//
// It presses only a button that a player could press now: one that is live, enabled and
// interactable, and that the pointer would reach at its centre (a window over the HUD, such
// as a result window or the settings window, takes that press). Nor does it pause while the
// level stands still (time scale 0: paused already, or under a result window).
//
// A level whose own classes give the back key a meaning (the quit question of a menu that
// also serves in the level) turns `backKey` off; the pad's Start still pauses there. While
// something holds the back key (hold(): a race's countdown, a reset's fade) neither the back
// key nor Start does anything; losing the focus still pauses.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/gui/Button.h"

namespace eng {

class World;

class LevelPause : public Component {
    CONVOY_COMPONENT(LevelPause)
public:
    Ref<Button> pauseButton;   // empty: the button on its own object
    Ref<Button> resumeButton;  // the pause window's resume button; empty: the back key only pauses
    bool backKey = true;       // whether the back key pauses and resumes (the pad's Start does either way)

    // Holds the back key and Start for as long as it lives (see above). Made by hold(); safe
    // to outlive the level.
    class Hold {
    public:
        Hold() = default;
        explicit Hold(LevelPause* p);
        Hold(Hold&& o) noexcept : pause_(o.pause_) { o.pause_ = {}; }
        Hold& operator=(Hold&& o) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold() { release(); }
        void release();

    private:
        Ref<LevelPause> pause_;
    };
    // Holds the back key of the world's level, if it has one (an empty hold otherwise).
    static Hold hold(World& world);
    bool held() const { return holds_ > 0; }

    // Presses the pause button when it shows (see above); true when it did.
    bool Pause();
    // Presses the resume button when it shows; true when it did.
    bool Resume();

private:
    void onFrame() override;
    // The back key or Start went down: resume when the pause window shows, else pause.
    bool toggle(const char* what);
    int holds_ = 0;
};

}  // namespace eng
