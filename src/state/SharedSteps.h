// Steps that several screens and windows perform the same way.
#pragma once

#include "platform/core/Assets.h"

namespace eng {
class Component;
class World;
}  // namespace eng

namespace state {

// Click feedback: plays the clip once as a one-shot at the handler's object. Its loudness
// follows the listener volume, so a muted game clicks silently. No clip: nothing plays.
void clickFeedback(const eng::Component& handler, const eng::AudioClip* clip);

// Applying the music setting: listener volume 1 while LiveMenu.musicBool is true, else 0.
void applyMusicSetting(eng::World& world);

// Freezing under a window: time scale 0 (physics, movement and every delayed routine stop)
// and listener volume 0.
void freezeUnderWindow(eng::World& world);

}  // namespace state
