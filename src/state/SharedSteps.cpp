/*
 * Plays clicks and sets the listener volume, either from LiveMenu::musicBool or to 0 together with
 * the time scale.
 */
#include "state/SharedSteps.h"

#include "platform/core/World.h"
#include "ui/LiveMenu.h"

namespace state {

void clickFeedback(const eng::Component& handler, const eng::AudioClip* clip) {
    handler.world().audio().playClipAtPoint(clip, handler.transform().position(), 1.0f);
}

void applyMusicSetting(eng::World& world) { world.audio().setListenerVolume(LiveMenu::musicBool ? 1.0f : 0.0f); }

// applyMusicSetting can bring the volume back after this, but not the time scale.
void freezeUnderWindow(eng::World& world) {
    world.setTimeScale(0);
    world.audio().setListenerVolume(0);
}

}  // namespace state
