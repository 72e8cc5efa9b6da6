// ParticleSystem: an effect of many small camera-facing billboards (smoke, sparks, fire).
//
// While playing and with emission on, it emits `emissionRate` particles per scaled second
// from its object's position, each with a lifetime, a speed in a random direction within a
// cone about the object's up (`spread` degrees), a size and a colour that fades out. After
// `duration` seconds a non-looping system stops emitting; particles already out live on.
// The particles move in the render pass (scaled time, so they freeze at time scale 0).
//   play()   starts (again) from time 0; stop() stops emitting; clear() removes the particles.
#pragma once

#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

namespace eng {

struct Particle {
    Vec3 position{0, 0, 0};
    Vec3 velocity{0, 0, 0};
    float age = 0, lifetime = 1, size = 0.2f;
};

class ParticleSystem : public Component {
    CONVOY_COMPONENT(ParticleSystem)
public:
    ParticleSystem();
    ParticleSystem(const ParticleSystem& other);
    ~ParticleSystem() override;

    float duration = 5;
    bool loop = true;
    bool playOnAwake = true;
    bool emission = true;       // the emission module's on-off switch
    float emissionRate = 10;    // particles per second
    float startLifetime = 1.5f;
    float startSpeed = 2;
    float startSize = 0.25f;
    float spread = 25;          // cone half-angle, degrees
    Vec3 gravity{0, 0, 0};
    Color startColor{1, 1, 1, 1};
    int maxParticles = 500;
    static constexpr int kParticleLimit = 100000;  // the most live particles one system may hold
    const Texture* texture = nullptr;

    void play();
    void stop();
    void clear();
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emission; }
    const std::vector<Particle>& particles() const { return particles_; }
    // The colour of a particle now (the start colour, fading out over its life).
    Color colorOf(const Particle& p) const;

    // Advances by dt scaled seconds; called by the render pass.
    void simulate(float dt);

    static int instances();

protected:
    void onEnabled() override;

    bool playing_ = false;
    bool started_ = false;
    float time_ = 0;
    float emitDebt_ = 0;
    std::vector<Particle> particles_;
};

// The older emitter: the same particles, switched with one flag.
class ParticleEmitter : public ParticleSystem {
    CONVOY_COMPONENT(ParticleEmitter)
public:
    bool emit = true;
    void setEmit(bool on);

private:
    void onEnabled() override;
};

}  // namespace eng
