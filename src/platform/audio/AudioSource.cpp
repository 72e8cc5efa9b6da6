/*
 * Tracks the play state and position of one sound and tells the world's audio device of each
 * change asked for. The source joins the audio system when created and leaves it when destroyed;
 * in between, the system calls advance, which moves the position and finds the clip's end. The
 * device does the sounding, so the position here is this component's own reckoning from time and
 * pitch.
 */
#include "platform/audio/AudioSource.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace eng {

CONVOY_REGISTER(AudioSource) {
    c.summary("Plays a sound clip from its object. A source with a clip starts by itself when it becomes enabled, "
              "unless playOnAwake is off; disabling it or deactivating its object stops it. A spatial source is "
              "heard from its object's position, quieter with distance from the camera beyond minDistance; any "
              "other is heard flat, wherever it is. Play, Pause, UnPause and Stop control it from a binding, a "
              "TriggerAction or a script.");
    c.field("clip", &AudioSource::clip)
        .meaning("The sound (\"sounds/engine_loop.wav\", a WAV file of 8- or 16-bit samples).");
    c.field("playOnAwake", &AudioSource::playOnAwake)
        .meaning("Whether it starts playing by itself when its object becomes active; off for a sound a script or an "
                 "action plays.");
    c.field("loop", &AudioSource::loop)
        .meaning("Whether it starts over at its end (an engine, an ambience) or plays once.");
    c.field("mute", &AudioSource::mute)
        .meaning("Silences it without stopping it.");
    c.field("volume", &AudioSource::volume)
        .meaning("Loudness from 0 (silent) to 1 (as recorded), before the listener's overall volume.");
    c.field("pitch", &AudioSource::pitch)
        .meaning("Playback speed: 1 as recorded, 2 an octave up and twice as fast; engine scripts raise it with speed.");
    c.field("spatial", &AudioSource::spatial)
        .meaning("Whether it is heard from its object's position, quieter farther from the camera (3D), or flat (2D: "
                 "music, clicks).");
    c.field("minDistance", &AudioSource::minDistance)
        .meaning("Distance in metres within which a spatial source is heard at full volume; beyond it, it fades.");
    c.op("Play", &AudioSource::Play);
    c.op("Pause", &AudioSource::Pause);
    c.op("UnPause", &AudioSource::UnPause);
    c.op("Stop", &AudioSource::Stop);
}

void AudioSource::onCreated() {
    world().audio().addSource(this);
    registered_ = true;
}

// A world torn down without callbacks (the engine shutting down) still takes its sources off
// the audio system and its device.
AudioSource::~AudioSource() {
    // onDestroyed clears registered_, so a source that was destroyed the usual way is not removed
    // a second time here.
    if (registered_) world().audio().removeSource(this);
}

void AudioSource::onEnabled() {
    if (playOnAwake && clip && !playing_) Play();
}

void AudioSource::onDisabled() {
    // A paused source still counts as playing, so it is stopped as well and loses its position.
    if (playing_) Stop();
}

void AudioSource::onDestroyed() {
    if (registered_) world().audio().removeSource(this);
    registered_ = false;
}

void AudioSource::Play() {
    // No check of the present state: calling Play on a sounding or paused source starts it over
    // from 0.
    playing_ = true;
    paused_ = false;
    position_ = 0;
    world().audio().device().play(*this);
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    world().audio().device().pause(*this);
}

void AudioSource::UnPause() {
    if (!playing_ || !paused_) return;
    paused_ = false;
    world().audio().device().unpause(*this);
}

void AudioSource::Stop() {
    if (!playing_) return;
    playing_ = false;
    paused_ = false;
    position_ = 0;
    world().audio().device().stop(*this);
}

void AudioSource::PlayOneShot(const AudioClip* c, float volumeScale) {
    if (!c) return;
    // A muted source still sends its one-shot, at loudness 0. Otherwise the product is clamped to
    // 0 ... 1 by playClipAtPoint and then scaled by the listener: volume 0.5 with scale 3 gives
    // 1.5, clamped to 1.
    world().audio().playClipAtPoint(c, transform().position(), mute ? 0.0f : volume * volumeScale);
}

void AudioSource::setPitch(float p) {
    // The setters store the value and pass the change on; writing the field directly sends the
    // device no update.
    pitch = p;
    world().audio().device().update(*this);
}
void AudioSource::setVolume(float v) {
    volume = v;
    world().audio().device().update(*this);
}
void AudioSource::setMute(bool m) {
    mute = m;
    world().audio().device().update(*this);
}
void AudioSource::setLoop(bool l) {
    loop = l;
    world().audio().device().update(*this);
}

void AudioSource::advance(double dt) {
    if (!playing_ || paused_ || !clip || clip->length <= 0) return;
    // Pitch scales time: 0.1 s at pitch 2 moves 0.2 s into the clip. The absolute value keeps the
    // position from running backwards on a negative pitch.
    position_ += dt * std::abs(pitch);
    if (position_ < clip->length) return;
    if (loop) {
        // Keeps the overshoot so that loops stay in time: 2.1 s in a 2 s clip goes on from 0.1 s,
        // and a step longer than the clip wraps as well.
        position_ = std::fmod(position_, clip->length);
    } else {
        // At its natural end the source just resets its own state; unlike Stop, this sends no call
        // to the device.
        playing_ = false;
        position_ = 0;
    }
}

}  // namespace eng
