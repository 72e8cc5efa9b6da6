#include "platform/gui/LevelPause.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/gui/GuiSystem.h"

namespace eng {

CONVOY_REGISTER(LevelPause) {
    c.summary("Pauses a level the way its player would: when the window loses its focus, or the pad's Start is "
              "pressed, it presses the level's pause button, unless the level already stands still (time scale 0), "
              "or the button is hidden, covered or not interactable (under a result window, say).");
    c.field("pauseButton", &LevelPause::pauseButton)
        .meaning("The level's pause button; empty: the Button on this object.");
    c.op("Pause", &LevelPause::Pause);
}

bool LevelPause::Pause() {
    Button* button = pauseButton ? &*pauseButton : gameObject().getComponent<Button>();
    if (!button || world().time().timeScale == 0) return false;
    Button& b = *button;
    if (!b.gameObject().isLive() || !b.enabled() || !b.interactable) return false;
    Rect r = b.screenRect();
    if (GuiSystem::pressTargetAt(world(), Vec2(r.x + r.width / 2, r.y + r.height / 2)) != &b) return false;
    return b.click();
}

void LevelPause::onFrame() {
    const Input& in = world().input();
    if (in.focusLost()) {
        if (Pause()) Log::info("the window lost its focus: the level is paused");
        return;
    }
    const PadState &pad = in.pad(), &was = in.previousPad();
    if (pad.connected && pad.start && !(was.connected && was.start) && Pause()) Log::info("the pad's Start: the level is paused");
}

}  // namespace eng
