// OpenAlDevice: sound through OpenAL Soft.
//
// Clips are read with SDL_LoadWAV (converted to 16-bit when needed) into one buffer each.
// Every playing AudioSource has an OpenAL source with its pitch, volume (0 when muted) and
// loop; a spatial one sits at its object's position, a flat one on the listener. One-shots
// take a source from a small pool: a mono clip is heard at its point, a stereo clip flat.
// Spatial sounds roll off with distance from the listener, which sits at the drawing camera.
// The listener's volume is OpenAL's listener gain; pausing the listener pauses every source
// where it is, sources started meanwhile wait, and resuming plays on the ones it held.
// OpenAL is right-handed: z flips.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/World.h"

namespace eng {

class OpenAlDevice : public AudioDevice {
public:
    // nullptr when no sound device can be opened.
    static std::unique_ptr<OpenAlDevice> open(AssetStore& assets);
    ~OpenAlDevice() override;

    void play(const AudioSource& s) override;
    void pause(const AudioSource& s) override;
    void unpause(const AudioSource& s) override;
    void stop(const AudioSource& s) override;
    void update(const AudioSource& s) override;
    void playOneShot(const AudioClip& clip, Vec3 position, float loudness) override;
    void listener(float volume, bool paused) override;
    void forget(const AudioSource& s) override { stop(s); }

    // Each frame: the listener at the drawing camera and the live sources at their objects.
    void follow(World& world);

private:
    OpenAlDevice(AssetStore& assets, ALCdevice* d, ALCcontext* c) : assets_(assets), device_(d), context_(c) {}
    ALuint buffer(const AudioClip* clip);
    ALuint sourceFor(const AudioSource& s);
    void apply(const AudioSource& s, ALuint src);
    // Plays a source now, or holds it while the listener is paused.
    void start(ALuint src);

    AssetStore& assets_;
    ALCdevice* device_;
    ALCcontext* context_;
    std::map<const AudioClip*, ALuint> buffers_;
    std::map<const AudioClip*, int> channels_;  // of each loaded buffer
    std::map<const AudioSource*, ALuint> sources_;
    std::vector<ALuint> oneShots_;
    std::size_t nextOneShot_ = 0;
    std::vector<ALuint> pausedByListener_;
    float volume_ = 1;
    bool paused_ = false;
};

}  // namespace eng
