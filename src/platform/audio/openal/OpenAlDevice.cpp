/*
 * Maps the engine's audio calls onto OpenAL objects. A play call fetches the clip's cached buffer,
 * finds or creates the source's OpenAL source, applies the settings and then starts it or holds it
 * while the listener is paused. One-shots use a fixed ring of sources instead. pausedByListener_
 * links the calls: it lists the sources to start when the listener resumes, so pausing or stopping
 * a source has to take it off that list. follow refreshes the listener and spatial positions each
 * time it is called.
 */
#include "platform/audio/openal/OpenAlDevice.h"

#include <SDL.h>

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"

namespace eng {

namespace {
// The engine point (1, 2, 3) goes to OpenAL as (1, 2, -3).
void setPos(ALuint src, Vec3 p) { alSource3f(src, AL_POSITION, p.x, p.y, -p.z); }

// Distance roll-off of spatial sounds: full loudness within the reference distance of the
// listener (a source's minDistance; for one-shots, the default one), then reference /
// distance (half at twice the distance), no further fall beyond kMaxDistance.
constexpr float kMaxDistance = 200;

void setRollOff(ALuint src, float reference) {
    alSourcef(src, AL_REFERENCE_DISTANCE, std::max(reference, 0.01f));
    alSourcef(src, AL_MAX_DISTANCE, std::max(kMaxDistance, reference));
    alSourcef(src, AL_ROLLOFF_FACTOR, 1);
}

// A flat (2D) source sits on the listener: no direction, no distance.
void setSpatial(ALuint src, bool spatial, Vec3 p) {
    // A relative position is measured from the listener, so zero keeps a flat source there however
    // the camera moves.
    alSourcei(src, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
    if (spatial) setPos(src, p);
    else alSource3f(src, AL_POSITION, 0, 0, 0);
}
}  // namespace

std::unique_ptr<OpenAlDevice> OpenAlDevice::open(AssetStore& assets) {
    ALCdevice* d = alcOpenDevice(nullptr);
    if (!d) return nullptr;
    ALCcontext* c = alcCreateContext(d, nullptr);
    // Each failure releases what was already opened. The context must be current before the al...
    // calls below can work.
    if (!c || !alcMakeContextCurrent(c)) {
        if (c) alcDestroyContext(c);
        alcCloseDevice(d);
        return nullptr;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    auto dev = std::unique_ptr<OpenAlDevice>(new OpenAlDevice(assets, d, c));
    dev->oneShots_.resize(16);
    alGenSources(static_cast<ALsizei>(dev->oneShots_.size()), dev->oneShots_.data());
    // One-shots have no minDistance of their own, so their roll-off is set once here.
    for (ALuint s : dev->oneShots_) setRollOff(s, AudioSource::kDefaultMinDistance);
    return dev;
}

OpenAlDevice::~OpenAlDevice() {
    // Sources go before buffers, as OpenAL refuses to delete a buffer still attached to a source.
    // The context goes before the device it was created on.
    for (auto& [s, src] : sources_) alDeleteSources(1, &src);
    alDeleteSources(static_cast<ALsizei>(oneShots_.size()), oneShots_.data());
    for (auto& [c, b] : buffers_)
        if (b) alDeleteBuffers(1, &b);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

// Loads a clip on first use and returns 0 when it has no readable sound. The 0 is cached as well,
// so an unreadable file is tried and reported once.
ALuint OpenAlDevice::buffer(const AudioClip* clip) {
    if (!clip) return 0;
    if (auto it = buffers_.find(clip); it != buffers_.end()) return it->second;
    ALuint b = 0;
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 len = 0;
    if (SDL_LoadWAV(assets_.resolve(clip->path).string().c_str(), &spec, &data, &len)) {
        SDL_AudioCVT cvt;
        // The buffers are mono or stereo, so a file with more than two channels is converted down
        // to two.
        int channels = spec.channels >= 2 ? 2 : 1;
        bool converted = false;
        channels_[clip] = channels;
        // A positive result means a conversion is needed. The sample rate stays as it is; only the
        // format and channel count may change.
        if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, static_cast<Uint8>(channels), spec.freq) > 0) {
            cvt.len = static_cast<int>(len);
            // SDL converts in place, and the data can grow on the way, hence the room for len_mult
            // times the input.
            cvt.buf = static_cast<Uint8*>(SDL_malloc(static_cast<std::size_t>(cvt.len) * static_cast<std::size_t>(cvt.len_mult)));
            SDL_memcpy(cvt.buf, data, len);
            SDL_ConvertAudio(&cvt);
            SDL_FreeWAV(data);
            data = cvt.buf;
            // The converted size replaces the file's: 1000 bytes of 8-bit mono become 2000 bytes
            // of 16-bit.
            len = static_cast<Uint32>(cvt.len_cvt);
            converted = true;
        }
        alGenBuffers(1, &b);
        // OpenAL copies the samples, so they can be released right after. Memory from SDL_malloc
        // and from SDL_LoadWAV needs its own matching free call, which `converted` selects.
        alBufferData(b, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, data, static_cast<ALsizei>(len), spec.freq);
        if (converted) SDL_free(data);
        else SDL_FreeWAV(data);
    } else {
        Log::warning("sound " + clip->path + " could not be read: " + SDL_GetError());
    }
    buffers_[clip] = b;
    return b;
}

// The OpenAL source is made on the first play and reused until stop deletes it.
ALuint OpenAlDevice::sourceFor(const AudioSource& s) {
    if (auto it = sources_.find(&s); it != sources_.end()) return it->second;
    ALuint src = 0;
    alGenSources(1, &src);
    return sources_[&s] = src;
}

void OpenAlDevice::apply(const AudioSource& s, ALuint src) {
    alSourcef(src, AL_PITCH, std::max(s.pitch, 0.01f));
    // The listener volume is left out here, since OpenAL applies the listener gain on top.
    alSourcef(src, AL_GAIN, s.mute ? 0.0f : std::clamp(s.volume, 0.0f, 1.0f));
    alSourcei(src, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
    setSpatial(src, s.spatial, s.transform().position());
    setRollOff(src, s.minDistance);
}

void OpenAlDevice::start(ALuint src) {
    // Removing the source first keeps it from being held twice when it is started again during a
    // listener pause.
    std::erase(pausedByListener_, src);
    // Started while the listener is paused: it waits for the listener.
    if (paused_) pausedByListener_.push_back(src);
    else alSourcePlay(src);
}

void OpenAlDevice::play(const AudioSource& s) {
    ALuint b = buffer(s.clip);
    if (!b) return;
    ALuint src = sourceFor(s);
    alSourceStop(src);  // rewinds; a paused source starts over too
    // OpenAL accepts a new buffer only on a source that is neither playing nor paused, so the stop
    // above has to come first.
    alSourcei(src, AL_BUFFER, static_cast<ALint>(b));
    apply(s, src);
    start(src);
}

void OpenAlDevice::unpause(const AudioSource& s) {
    auto it = sources_.find(&s);
    if (it == sources_.end()) return play(s);
    ALint state = 0;
    alGetSourcei(it->second, AL_SOURCE_STATE, &state);
    // A source started during a listener pause and then paused has never sounded, so it is not in
    // the AL_PAUSED state and begins from the clip's start.
    if (state != AL_PAUSED) return play(s);
    apply(s, it->second);
    start(it->second);
}

void OpenAlDevice::pause(const AudioSource& s) {
    auto it = sources_.find(&s);
    if (it == sources_.end()) return;
    // Paused by its script: the end of a listener pause does not resume it.
    std::erase(pausedByListener_, it->second);
    alSourcePause(it->second);
}

void OpenAlDevice::stop(const AudioSource& s) {
    auto it = sources_.find(&s);
    if (it == sources_.end()) return;
    alSourceStop(it->second);
    // The name must leave the held list before it is deleted, or the end of a listener pause would
    // play a deleted source.
    std::erase(pausedByListener_, it->second);
    alDeleteSources(1, &it->second);
    sources_.erase(it);
}

void OpenAlDevice::update(const AudioSource& s) {
    if (auto it = sources_.find(&s); it != sources_.end()) apply(s, it->second);
}

// Example for the gain: a clip volume of 0.8 under listener volume 0.5 arrives as loudness 0.4;
// 0.4 / 0.5 gives a gain of 0.8, and the listener gain brings it back to 0.4. At listener volume 0
// the division is skipped.
void OpenAlDevice::playOneShot(const AudioClip& clip, Vec3 position, float loudness) {
    ALuint b = buffer(&clip);
    if (!b || oneShots_.empty()) return;
    // The pool is used in turn: with 16 sources, the 17th one-shot takes the first again and cuts
    // off whatever it still plays.
    ALuint src = oneShots_[nextOneShot_++ % oneShots_.size()];
    alSourceStop(src);
    alSourcei(src, AL_BUFFER, static_cast<ALint>(b));
    // The loudness already carries the listener volume, which OpenAL applies again.
    alSourcef(src, AL_GAIN, volume_ > 0 ? loudness / volume_ : 0.0f);
    // A mono clip is heard at its point; a stereo one (clicks, jingles) flat.
    setSpatial(src, channels_[&clip] == 1, position);
    start(src);
}

void OpenAlDevice::listener(float volume, bool paused) {
    volume_ = volume;
    alListenerf(AL_GAIN, volume);
    // Only a change of the pause state acts on the sources, so a mere volume change neither pauses
    // nor resumes them.
    if (paused && !paused_) {
        auto pauseIfPlaying = [&](ALuint src) {
            ALint state = 0;
            alGetSourcei(src, AL_SOURCE_STATE, &state);
            // Sources paused by their script are not listed, and so stay paused when the listener
            // resumes.
            if (state == AL_PLAYING) {
                alSourcePause(src);
                pausedByListener_.push_back(src);
            }
        };
        for (auto& [s, src] : sources_) pauseIfPlaying(src);
        for (ALuint src : oneShots_) pauseIfPlaying(src);
    } else if (!paused && paused_) {
        for (ALuint src : pausedByListener_) alSourcePlay(src);
        pausedByListener_.clear();
    }
    // Set last, because the branches above compare against the previous state.
    paused_ = paused;
}

void OpenAlDevice::follow(World& world) {
    if (Camera* cam = Camera::drawing(world)) {
        Vec3 p = cam->transform().position(), f = cam->transform().forward(), u = cam->transform().up();
        alListener3f(AL_POSITION, p.x, p.y, -p.z);
        // OpenAL expects the forward vector and then the up vector, both with z flipped like
        // positions.
        ALfloat orient[6] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
        alListenerfv(AL_ORIENTATION, orient);
    }
    for (auto& [s, src] : sources_)
        if (s->spatial) setPos(src, s->transform().position());
}

}  // namespace eng
