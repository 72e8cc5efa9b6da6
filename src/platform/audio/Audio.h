// Audio: the listener, audio sources and one-shot clips.
//
// The global listener volume (0 ... 1) scales everything heard and the listener pause stops
// every source where it is. AudioSource is a component with a clip, play / pause / stop,
// pitch, mute, loop and volume. A one-shot clip plays once at a point at the listener's
// loudness. What would sound goes to an AudioDevice: the recording device keeps a list of
// events (tests, convoy-sim); the desktop's OpenAL device plays them.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Math.h"

namespace eng {

class AudioSource;

// Where sound goes. Calls come from the main thread, inside the frame.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void play(const AudioSource&) {}
    virtual void pause(const AudioSource&) {}
    // Resumes a paused source where it was (play, by contrast, starts from the clip's start).
    virtual void unpause(const AudioSource& s) { play(s); }
    virtual void stop(const AudioSource&) {}
    // The source's pitch, volume, mute, loop or position changed.
    virtual void update(const AudioSource&) {}
    virtual void playOneShot(const AudioClip&, Vec3 position, float loudness) { (void)position, (void)loudness; }
    virtual void listener(float volume, bool paused) { (void)volume, (void)paused; }
    // The source is going away (its object destroyed, its scene replaced): the device lets go
    // of everything it holds for it and never reads it again.
    virtual void forget(const AudioSource&) {}
};

// Keeps what would sound, for tests and traces: the most recent events, in the order they
// came. Once 2 x kKept are held the oldest kKept go (dropped() counts them), so a long run or
// a soak of many scene loads holds the same memory from its first sound on: the list is sized
// for the most it keeps at the first event, and each clip's path is kept once.
class RecordingAudioDevice : public AudioDevice {
public:
    // At least this many of the latest events are kept (at most twice as many).
    static constexpr std::size_t kKept = 1024;

    struct Event {
        std::string kind;  // "play", "pause", "unpause", "stop", "oneShot", "listener"
        std::string_view clip;  // the clip's path, kept by the device
        float loudness = 0;  // one-shots: volume x listener volume; listener: its volume
        Vec3 position{0, 0, 0};
        bool paused = false;
    };
    void play(const AudioSource& s) override;
    void pause(const AudioSource& s) override;
    void unpause(const AudioSource& s) override;
    void stop(const AudioSource& s) override;
    void playOneShot(const AudioClip& clip, Vec3 position, float loudness) override;
    void listener(float volume, bool paused) override;

    // The kept events, oldest first.
    const std::vector<Event>& events() const { return events_; }
    // Events recorded since the device was made, and how many of the oldest were let go.
    std::size_t recorded() const { return dropped_ + events_.size(); }
    std::size_t dropped() const { return dropped_; }

private:
    void record(Event e);
    std::string_view keep(const std::string& path);
    std::vector<Event> events_;
    std::size_t dropped_ = 0;
    std::set<std::string, std::less<>> paths_;
};

class AudioSystem {
public:
    AudioSystem();

    float listenerVolume() const { return volume_; }
    void setListenerVolume(float v);
    bool listenerPaused() const { return paused_; }
    void setListenerPaused(bool p);

    // Plays a clip once at a world point; its loudness is volume x listener volume.
    void playClipAtPoint(const AudioClip* clip, Vec3 position, float volume = 1.0f);

    // Replaces the device (nullptr: back to a recording device).
    void setDevice(std::unique_ptr<AudioDevice> device);
    AudioDevice& device() { return *device_; }
    // The recording device, when that is the one in use.
    RecordingAudioDevice* recording() { return dynamic_cast<RecordingAudioDevice*>(device_.get()); }

    // Advances playback by unscaled time; sources that reach their clip's end stop.
    void advance(double unscaledDelta);
    void addSource(AudioSource* s);
    // The source is going away: it leaves the system and the device.
    void removeSource(AudioSource* s);
    double now() const { return clock_; }

private:
    float volume_ = 1;
    bool paused_ = false;
    double clock_ = 0;
    std::unique_ptr<AudioDevice> device_;
    std::vector<AudioSource*> sources_;
};

}  // namespace eng
