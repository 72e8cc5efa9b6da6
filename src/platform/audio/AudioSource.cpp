#include "platform/audio/AudioSource.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace eng {

CONVOY_REGISTER(AudioSource) {
    c.field("clip", &AudioSource::clip);
    c.field("playOnAwake", &AudioSource::playOnAwake);
    c.field("loop", &AudioSource::loop);
    c.field("mute", &AudioSource::mute);
    c.field("volume", &AudioSource::volume);
    c.field("pitch", &AudioSource::pitch);
    c.field("spatial", &AudioSource::spatial);
    c.field("minDistance", &AudioSource::minDistance);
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
    if (registered_) world().audio().removeSource(this);
}

void AudioSource::onEnabled() {
    if (playOnAwake && clip && !playing_) Play();
}

void AudioSource::onDisabled() {
    if (playing_) Stop();
}

void AudioSource::onDestroyed() {
    if (registered_) world().audio().removeSource(this);
    registered_ = false;
}

void AudioSource::Play() {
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
    world().audio().playClipAtPoint(c, transform().position(), mute ? 0.0f : volume * volumeScale);
}

void AudioSource::setPitch(float p) {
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
    position_ += dt * std::abs(pitch);
    if (position_ < clip->length) return;
    if (loop) {
        position_ = std::fmod(position_, clip->length);
    } else {
        playing_ = false;
        position_ = 0;
    }
}

}  // namespace eng
