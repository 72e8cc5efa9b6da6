/*
 * Registers the two particle components and moves, ages, removes and emits their particles.
 * simulate advances one step: it first updates the particles already out and removes the expired
 * ones, then, if the system is playing and emission is on, adds the new ones that are due. Playing
 * and emission are separate: either one being off stops new particles, while those already out
 * live on. Fractions of a particle are carried from step to step in emitDebt_.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace eng {

namespace {
int gInstances = 0;

// A template, so that both components register the same fields, each through its own class.
template <class T> void particleFields(ClassBuilder<T>& c) {
    c.template field<float>("duration", &T::duration)
        .meaning("Seconds the system emits for before it stops (or starts again when it loops).");
    c.template field<bool>("loop", &T::loop)
        .meaning("Whether emission starts again after duration.");
    c.template field<bool>("playOnAwake", &T::playOnAwake)
        .meaning("Whether it starts playing by itself when it becomes enabled.");
    c.template field<bool>("emission", &T::emission)
        .meaning("The emission switch: off, nothing new comes out, while the particles already out live on.");
    c.template field<float>("emissionRate", &T::emissionRate).atLeast(0)
        .meaning("New particles per second of game time while playing.");
    c.template field<float>("startLifetime", &T::startLifetime).atLeast(0)
        .meaning("Seconds each particle lives.");
    c.template field<float>("startSpeed", &T::startSpeed)
        .meaning("Speed of each new particle in m/s, in a random direction within the cone.");
    c.template field<float>("startSize", &T::startSize)
        .meaning("Size of each new particle in metres.");
    c.template field<float>("spread", &T::spread)
        .meaning("Half-angle in degrees of the cone about the object's up that particles leave in; 0 straight up.");
    c.template field<Vec3>("gravity", &T::gravity)
        .meaning("Acceleration of the particles in m/s², added to their speed over their life (smoke rises, sparks "
                 "fall).");
    c.template field<Color>("startColor", &T::startColor)
        .meaning("Colour of a new particle; it fades out over its life.");
    c.template field<int>("maxParticles", &T::maxParticles).range(0, ParticleSystem::kParticleLimit)
        .meaning("The most particles alive at once; past it, no new ones come out.");
    c.template field<const Texture*>("texture", &T::texture)
        .meaning("The particle's picture; empty: a soft disc.");
}
}  // namespace

CONVOY_REGISTER(ParticleSystem) {
    c.summary("An effect of many small camera-facing particles (smoke, sparks, fire, dust). While playing it emits "
              "particles from its object's position, each leaving within a cone about the object's up and fading "
              "out over its life; they move in game time, so a pause freezes them. Play, Stop and Clear start, stop "
              "and empty it from a binding or a script.");
    particleFields(c);
    c.op("Play", &ParticleSystem::play);
    c.op("Stop", &ParticleSystem::stop);
    c.op("Clear", &ParticleSystem::clear);
}

CONVOY_REGISTER(ParticleEmitter) {
    c.summary("An older form of ParticleSystem with one switch more, `emit`, that scripts turn on and off (a "
              "vehicle's exhaust while the engine pulls). It takes every field of ParticleSystem.");
    particleFields(c);
    c.field("emit", &ParticleEmitter::emit)
        .meaning("Whether it emits now; the vehicle scripts switch it with setEmit.");
    c.op("setEmit", &ParticleEmitter::setEmit);
    c.base<ParticleSystem>();
}

ParticleSystem::ParticleSystem() { ++gInstances; }
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Component(o), duration(o.duration), loop(o.loop), playOnAwake(o.playOnAwake), emission(o.emission),
      emissionRate(o.emissionRate), startLifetime(o.startLifetime), startSpeed(o.startSpeed), startSize(o.startSize),
      spread(o.spread), gravity(o.gravity), startColor(o.startColor), maxParticles(o.maxParticles), texture(o.texture) {
    ++gInstances;
}
ParticleSystem::~ParticleSystem() { --gInstances; }
int ParticleSystem::instances() { return gInstances; }

// started_ limits the automatic start to the first time the component is enabled; switching it off
// and on again does not restart a system that was stopped.
void ParticleSystem::onEnabled() {
    if (!started_ && playOnAwake) play();
    started_ = true;
}

// Restarts the clock and drops the carried fraction, but keeps the particles already out; clear
// removes those.
void ParticleSystem::play() {
    playing_ = true;
    time_ = 0;
    emitDebt_ = 0;
}
void ParticleSystem::stop() { playing_ = false; }
void ParticleSystem::clear() { particles_.clear(); }

Color ParticleSystem::colorOf(const Particle& p) const {
    Color c = startColor;
    // A particle of age 1 with a lifetime of 4 keeps 0.75 of the start colour's alpha. A lifetime
    // of zero or less counts as fully faded, which also avoids dividing by zero.
    float life = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    c.a *= 1 - life;
    return c;
}

void ParticleSystem::simulate(float dt) {
    // For an emitter its own switch overrides the emission field at every step, so a script may
    // also write emit directly. This comes before the check on dt, so it happens in a paused step
    // too.
    if (auto* legacy = dynamic_cast<ParticleEmitter*>(this)) emission = legacy->emit;
    if (dt <= 0) return;
    for (auto& p : particles_) {
        // Speed changes before position, so a particle already moves with this step's gravity.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.age += dt;
    }
    // Expired particles go before the room is counted, so their places can be filled in the same
    // step.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;
    time_ += dt;
    // Only the flag changes here: the step that reaches the end of the duration still emits its
    // share below.
    if (!loop && time_ >= duration) playing_ = false;
    // Leaving before the debt grows means that time spent switched off causes no burst when
    // emission comes back on.
    if (!emission) return;
    // At 50 a second and steps of 1/60 second the debt is 0.83 after one step, which emits
    // nothing, and 1.67 after two, which emits one particle and carries 0.67 on.
    emitDebt_ += emissionRate * dt;
    Random& rnd = world().random();
    Vec3 origin = transform().position();
    Quat rot = transform().rotation();
    // Whole particles due this frame; those beyond the room left are dropped, so that any
    // rate costs at most maxParticles spawns a frame.
    double due = std::floor(static_cast<double>(emitDebt_));
    // An infinite debt would never come down again, so it is reset to zero.
    emitDebt_ = std::isfinite(emitDebt_) ? static_cast<float>(emitDebt_ - due) : 0.0f;
    // Zero is the floor because maxParticles may have been lowered below the number already alive.
    double room = std::max(0, std::min(maxParticles, kParticleLimit) - static_cast<int>(particles_.size()));
    int count = static_cast<int>(std::min(due, room));
    for (int i = 0; i < count; ++i) {
        float yaw = rnd.range(0.0f, 360.0f) * kDegToRad;
        float tilt = rnd.range(0.0f, spread) * kDegToRad;
        // A unit vector about the y axis: tilt 0 gives (0, 1, 0), and the object's rotation then
        // turns the cone to its own up.
        Vec3 dir(std::sin(tilt) * std::cos(yaw), std::cos(tilt), std::sin(tilt) * std::sin(yaw));
        Particle p;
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
    // Starts only a system that is not playing, so calling this with true every frame does not
    // keep resetting the clock and the debt.
    if (on && !playing_) play();
}

// Unlike the base class it starts on first being enabled whatever playOnAwake says, and it sets
// loop, so that duration does not end it.
void ParticleEmitter::onEnabled() {
    emission = emit;
    loop = true;
    if (!started_) play();
    started_ = true;
}

}  // namespace eng
