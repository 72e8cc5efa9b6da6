// AudioSource: a component that plays a clip from its object's position.
//
// A source with a clip starts by itself when it becomes enabled (play-on-awake, on unless the
// scene turns it off); disabling it or deactivating its object stops it. Pause keeps the play
// position and UnPause resumes from it; Stop rewinds; mute silences without stopping. A
// spatial source is heard from its object's position, quieter with distance from the
// camera's listener beyond its minDistance (a blast carries farther than an engine);
// otherwise it is heard flat, at its volume, wherever it is.
#pragma once

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

namespace eng {

class AudioSource : public Component {
    CONVOY_COMPONENT(AudioSource)
public:
    ~AudioSource() override;
    const AudioClip* clip = nullptr;
    bool playOnAwake = true;
    bool loop = false;
    bool mute = false;
    float volume = 1;
    float pitch = 1;
    bool spatial = false;
    // Spatial sources: full loudness within this distance of the listener, then falling off
    // as minDistance / distance (half as loud at twice the distance).
    static constexpr float kDefaultMinDistance = 10;  // also the one of one-shots
    float minDistance = kDefaultMinDistance;

    void Play();
    void Pause();
    void UnPause();
    void Stop();
    void PlayOneShot(const AudioClip* c, float volumeScale = 1.0f);
    bool isPlaying() const { return playing_ && !paused_; }
    void setPitch(float p);
    void setVolume(float v);
    void setMute(bool m);
    void setLoop(bool l);
    // Seconds into the clip.
    double playbackTime() const { return position_; }

    // Called by the audio system with the unscaled delta while the listener is not paused.
    void advance(double dt);

private:
    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

    bool playing_ = false;
    bool paused_ = false;
    bool registered_ = false;
    double position_ = 0;
};

}  // namespace eng
