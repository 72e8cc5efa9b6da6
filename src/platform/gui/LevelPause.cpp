/*
 * Turns input into presses on the level's own pause and resume buttons; it never touches the time
 * scale itself. Each frame onFrame() sends a lost focus straight to Pause(), and Start or the back
 * key through toggle(), which gives way while a Hold is alive and tries Resume() before Pause().
 * Holds are counted, so several can overlap and the keys work again when the last one is released.
 */
#include "platform/gui/LevelPause.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/gui/GuiSystem.h"

namespace eng {

CONVOY_REGISTER(LevelPause) {
    c.summary("Pauses a level the way its player would: the back key (Escape) and the pad's Start press the level's "
              "pause button, and pressed again while the pause window shows its resume button; losing the window's "
              "focus presses the pause button too. Nothing is pressed while the level already stands still (time "
              "scale 0), while the button is hidden, covered or not interactable (under a result window, say), or "
              "while a race's countdown or a reset's fade holds the back key.");
    c.field("pauseButton", &LevelPause::pauseButton)
        .meaning("The level's pause button; empty: the Button on this object.");
    c.field("resumeButton", &LevelPause::resumeButton)
        .meaning("The pause window's resume button, pressed by the back key or Start while it shows; empty: they "
                 "only pause.");
    c.field("backKey", &LevelPause::backKey)
        .meaning("Whether the back key pauses and resumes; off where a class of the level gives the back key a "
                 "meaning of its own (a quit question). The pad's Start pauses and resumes either way.");
    c.op("Pause", &LevelPause::Pause);
    c.op("Resume", &LevelPause::Resume);
}

namespace {
// Whether a player could press the button now: live, enabled, interactable and not covered.
bool pressable(World& world, Button& b) {
    if (!b.gameObject().isLive() || !b.enabled() || !b.interactable) return false;
    Rect r = b.screenRect();
    // Only the centre is tested: for a button at x 100 with width 60 that is x 130. A button with
    // its centre covered counts as not pressable even if its edges show.
    return GuiSystem::pressTargetAt(world, Vec2(r.x + r.width / 2, r.y + r.height / 2)) == &b;
}
}  // namespace

LevelPause::Hold::Hold(LevelPause* p) : pause_(p) {
    if (p) ++p->holds_;
}

LevelPause::Hold& LevelPause::Hold::operator=(Hold&& o) noexcept {
    if (this != &o) {
        // The hold this object already has must be given back first, or its count would stay
        // raised. The count behind `o` moves over unchanged, and emptying `o` keeps its destructor
        // from lowering it.
        release();
        pause_ = o.pause_;
        o.pause_ = {};
    }
    return *this;
}

void LevelPause::Hold::release() {
    // Does nothing for an empty hold, and the reference is emptied afterwards, so calling this by
    // hand before the destructor lowers the count only once.
    if (LevelPause* p = pause_.get(); p && p->holds_ > 0) --p->holds_;
    pause_ = {};
}

LevelPause::Hold LevelPause::hold(World& world) { return Hold(world.findComponent<LevelPause>(true)); }

bool LevelPause::Pause() {
    Button* button = pauseButton ? &*pauseButton : gameObject().getComponent<Button>();
    if (!button || world().time().timeScale == 0 || !pressable(world(), *button)) return false;
    return button->click();
}

bool LevelPause::Resume() {
    Button* button = resumeButton.get();
    // Unlike Pause(), this does not look at the time scale, because a paused level normally stands
    // at 0 when its resume button is wanted.
    if (!button || !pressable(world(), *button)) return false;
    return button->click();
}

bool LevelPause::toggle(const char* what) {
    if (held()) return false;
    // Returning after a resume keeps one key press from doing both: the click may have set time
    // running again, and Pause() could then succeed at once.
    if (Resume()) {
        Log::info(std::string(what) + ": the level resumes");
        return true;
    }
    if (Pause()) {
        Log::info(std::string(what) + ": the level is paused");
        return true;
    }
    return false;
}

void LevelPause::onFrame() {
    const Input& in = world().input();
    // Handled first and ends the frame's work, so a key that went down in the same frame cannot
    // resume what was just paused. It bypasses toggle(), so holds do not stop it and it never
    // resumes.
    if (in.focusLost()) {
        if (Pause()) Log::info("the window lost its focus: the level is paused");
        return;
    }
    const PadState &pad = in.pad(), &was = in.previousPad();
    // Start counts on the frame it goes down; a pad that was not connected before counts as
    // released. When toggle() acted, the back key is skipped, so both pressed together do not
    // pause and resume at once.
    if (pad.connected && pad.start && !(was.connected && was.start) && toggle("the pad's Start")) return;
    if (backKey && in.getKeyDown(Key::Escape)) toggle("the back key");
}

}  // namespace eng
