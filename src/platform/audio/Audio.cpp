/*
 * Keeps the listener's volume and pause and the list of registered sources, and hands what should
 * sound to the one device in use. Sources add and remove themselves and call the device directly,
 * while one-shots pass through the system to get the listener's volume. The recording device turns
 * each of the calls it overrides into an event in a bounded list.
 */
#include "platform/audio/Audio.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"

namespace eng {

// Events hold views into these strings. Nodes of a std::set do not move on later inserts, and no
// path is taken out, so the views hold for the device's life.
std::string_view RecordingAudioDevice::keep(const std::string& path) {
    auto it = paths_.find(path);
    if (it == paths_.end()) it = paths_.insert(path).first;
    return *it;
}

void RecordingAudioDevice::record(Event e) {
    if (events_.capacity() < 2 * kKept) events_.reserve(2 * kKept);
    // At 2048 events the oldest 1024 go in one move, so the shift is paid once per 1024 events;
    // the new one then makes 1025.
    if (events_.size() == 2 * kKept) {
        events_.erase(events_.begin(), events_.begin() + kKept);
        dropped_ += kKept;
    }
    events_.push_back(std::move(e));
}

void RecordingAudioDevice::play(const AudioSource& s) {
    record({"play", s.clip ? keep(s.clip->path) : std::string_view(), s.volume, s.transform().position(), false});
}
void RecordingAudioDevice::pause(const AudioSource& s) {
    record({"pause", s.clip ? keep(s.clip->path) : std::string_view(), s.volume, s.transform().position(), false});
}
void RecordingAudioDevice::unpause(const AudioSource& s) {
    record({"unpause", s.clip ? keep(s.clip->path) : std::string_view(), s.volume, s.transform().position(), false});
}
void RecordingAudioDevice::stop(const AudioSource& s) {
    record({"stop", s.clip ? keep(s.clip->path) : std::string_view(), s.volume, s.transform().position(), false});
}
void RecordingAudioDevice::playOneShot(const AudioClip& clip, Vec3 position, float loudness) {
    record({"oneShot", keep(clip.path), loudness, position, false});
}
void RecordingAudioDevice::listener(float volume, bool paused) { record({"listener", "", volume, {0, 0, 0}, paused}); }

AudioSystem::AudioSystem() : device_(std::make_unique<RecordingAudioDevice>()) {}

void AudioSystem::setListenerVolume(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    // Compared after clamping, so setting 1.5 while the volume is 1 sends the device nothing.
    if (v == volume_) return;
    volume_ = v;
    device_->listener(volume_, paused_);
}

void AudioSystem::setListenerPaused(bool p) {
    if (p == paused_) return;
    paused_ = p;
    device_->listener(volume_, paused_);
}

void AudioSystem::playClipAtPoint(const AudioClip* clip, Vec3 position, float volume) {
    if (!clip) return;
    device_->playOneShot(*clip, position, std::clamp(volume, 0.0f, 1.0f) * volume_);
}

void AudioSystem::setDevice(std::unique_ptr<AudioDevice> device) {
    device_ = device ? std::move(device) : std::make_unique<RecordingAudioDevice>();
    // The new device starts from its own defaults, so it is told the current volume and pause at
    // once.
    device_->listener(volume_, paused_);
}

void AudioSystem::advance(double dt) {
    // The clock runs on while the listener is paused; just the sources stand still.
    clock_ += dt;
    if (paused_) return;
    // Index loop: a source stopping itself does not leave the list.
    for (std::size_t i = 0; i < sources_.size(); ++i) sources_[i]->advance(dt);
}

void AudioSystem::addSource(AudioSource* s) {
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioSystem::removeSource(AudioSource* s) {
    std::erase(sources_, s);
    device_->forget(*s);
}

}  // namespace eng
