// Music: a scene's music track on a gain of its own. The track is a looping flat AudioSource
// (a menu's theme, a level's quieter loop) whose volume this component sets on every frame:
//
//   volume x (0 with the music switched off, "val" = 1, else 1) x (ducked while a window is up)
//
// The listener volume still scales it on top, so the music is silent wherever a window turns
// the listener down, and follows the stored switch whatever a handler does to the listener
// volume. A window ducks it while it is live by carrying a MusicDuck.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Music : public eng::Component {
    CONVOY_COMPONENT(Music)
public:
    eng::Ref<eng::AudioSource> source;  // empty: the AudioSource on this object
    float volume = 0.3f;                // the track's volume with the music on and no window up
    float ducked = 0.35f;               // the share of it kept while a window is up

    // The volume the track plays at now (see above).
    float gain() const;

private:
    void onStart() override;
    void onFrame() override;
    void apply();
};
