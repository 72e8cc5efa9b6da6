/*
 * Simulates particles on the CPU: each step moves and ages the live ones, removes the expired,
 * then spawns what the emission rate owes. play and stop only steer the spawning, so live
 * particles run on after a stop. ParticleEmitter shares all of this and maps its single flag onto
 * the emission switch.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace eng {

namespace {
int gInstances = 0;

// A template so that both classes register the same settings under their own type.
template <class T> void particleFields(ClassBuilder<T>& c) {
    c.template field<float>("duration", &T::duration);
    c.template field<bool>("loop", &T::loop);
    c.template field<bool>("playOnAwake", &T::playOnAwake);
    c.template field<bool>("emission", &T::emission);
    c.template field<float>("emissionRate", &T::emissionRate).atLeast(0);
    c.template field<float>("startLifetime", &T::startLifetime).atLeast(0);
    c.template field<float>("startSpeed", &T::startSpeed);
    c.template field<float>("startSize", &T::startSize);
    c.template field<float>("spread", &T::spread);
    c.template field<Vec3>("gravity", &T::gravity);
    c.template field<Color>("startColor", &T::startColor);
    c.template field<int>("maxParticles", &T::maxParticles).range(0, ParticleSystem::kParticleLimit);
    c.template field<const Texture*>("texture", &T::texture);
}
}  // namespace

CONVOY_REGISTER(ParticleSystem) {
    particleFields(c);
    c.op("Play", &ParticleSystem::play);
    c.op("Stop", &ParticleSystem::stop);
    c.op("Clear", &ParticleSystem::clear);
}

CONVOY_REGISTER(ParticleEmitter) {
    particleFields(c);
    c.field("emit", &ParticleEmitter::emit);
    c.op("setEmit", &ParticleEmitter::setEmit);
    c.base<ParticleSystem>();
}

ParticleSystem::ParticleSystem() { ++gInstances; }
// Copies the settings but no running state: the copy starts without particles and not yet started,
// so playOnAwake applies to it afresh. A new setting has to be added to this list too.
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Component(o), duration(o.duration), loop(o.loop), playOnAwake(o.playOnAwake), emission(o.emission),
      emissionRate(o.emissionRate), startLifetime(o.startLifetime), startSpeed(o.startSpeed), startSize(o.startSize),
      spread(o.spread), gravity(o.gravity), startColor(o.startColor), maxParticles(o.maxParticles), texture(o.texture) {
    ++gInstances;
}
ParticleSystem::~ParticleSystem() { --gInstances; }
int ParticleSystem::instances() { return gInstances; }

// Only the first enabling can start play; switching the component off and on neither restarts the
// clock nor revives a stopped system.
void ParticleSystem::onEnabled() {
    if (!started_ && playOnAwake) play();
    started_ = true;
}

void ParticleSystem::play() {
    playing_ = true;
    time_ = 0;
    emitDebt_ = 0;
}
void ParticleSystem::stop() { playing_ = false; }
void ParticleSystem::clear() { particles_.clear(); }

Color ParticleSystem::colorOf(const Particle& p) const {
    Color c = startColor;
    // A particle of age 0.5 and lifetime 2 keeps three quarters of the start alpha. A lifetime of
    // 0 counts as fully faded, which avoids the division.
    float life = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    c.a *= 1 - life;
    return c;
}

void ParticleSystem::simulate(float dt) {
    // Done on each step, even at dt 0, so that a direct write to `emit` takes effect without
    // setEmit.
    if (auto* legacy = dynamic_cast<ParticleEmitter*>(this)) emission = legacy->emit;
    if (dt <= 0) return;
    for (auto& p : particles_) {
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.age += dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;
    time_ += dt;
    // The step that reaches the duration still emits below; the next one returns early.
    if (!loop && time_ >= duration) playing_ = false;
    if (!emission) return;
    // The fraction carries over: at 10 per second and dt 0.016 the debt grows by 0.16, so the
    // seventh step reaches 1.12, spawns one and keeps 0.12.
    emitDebt_ += emissionRate * dt;
    Random& rnd = world().random();
    Vec3 origin = transform().position();
    Quat rot = transform().rotation();
    // Whole particles due this frame; those beyond the room left are dropped, so that any
    // rate costs at most maxParticles spawns a frame.
    double due = std::floor(static_cast<double>(emitDebt_));
    // Infinity minus infinity would leave NaN in the debt for good, so a debt that isn't finite
    // restarts at 0.
    emitDebt_ = std::isfinite(emitDebt_) ? static_cast<float>(emitDebt_ - due) : 0.0f;
    // If maxParticles drops below the live count, room is 0 and the extra particles live out their
    // time.
    double room = std::max(0, std::min(maxParticles, kParticleLimit) - static_cast<int>(particles_.size()));
    int count = static_cast<int>(std::min(due, room));
    for (int i = 0; i < count; ++i) {
        float yaw = rnd.range(0.0f, 360.0f) * kDegToRad;
        float tilt = rnd.range(0.0f, spread) * kDegToRad;
        // A unit vector around local up: tilt 0 gives (0, 1, 0), tilt 90 lies level. startSpeed is
        // therefore the true launch speed.
        Vec3 dir(std::sin(tilt) * std::cos(yaw), std::cos(tilt), std::sin(tilt) * std::sin(yaw));
        Particle p;
        // World space, so particles already out don't follow the object.
        p.position = origin;
        p.velocity = rot * dir * startSpeed;
        p.lifetime = startLifetime;
        p.size = startSize;
        particles_.push_back(p);
    }
}

void ParticleEmitter::setEmit(bool on) {
    emit = on;
    emission = on;
    if (on && !playing_) play();
}

// Replaces the base version: it forces looping and starts without asking playOnAwake.
void ParticleEmitter::onEnabled() {
    emission = emit;
    loop = true;
    if (!started_) play();
    started_ = true;
}

}  // namespace eng
