#include "missions/WaterMovement.h"

#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"

namespace {
constexpr double kPingPongLength = 100;
constexpr float kOffsetPerStep = 0.15f;

// Folds t into a ping-pong between 0 and length: up from 0 to length, down to 0, and again.
double pingPong(double t, double length) {
    double r = std::fmod(std::fabs(t), 2 * length);
    return length - std::fabs(r - length);
}
}  // namespace

CONVOY_REGISTER(WaterMovement) {
    c.summary("Scrolls the picture of a water surface back and forth with game time, with its own copy of the "
              "renderer's material (so that other water is not changed).");
    c.field("speed", &WaterMovement::speed)
        .meaning("How fast the picture scrolls.");
    c.field("alpha", &WaterMovement::alpha)
        .meaning("The water's opacity, 0 to 1.");
    c.field("waveScale", &WaterMovement::waveScale)
        .meaning("How many times the picture repeats across the surface.");
    c.field("a", &WaterMovement::a)
        .meaning("Where in its back-and-forth it is, 0 to 100.");
    c.field("b", &WaterMovement::b)
        .meaning("The picture's offset on both axes.");
}

void WaterMovement::onStart() {
    rend_ = getComponent<eng::MeshRenderer>();
    eng::MeshRenderer& r = *rend_;
    original_ = r.materials.empty() ? nullptr : r.materials[0];
    material_ = original_ ? std::make_shared<eng::Material>(*original_) : std::make_shared<eng::Material>();
    if (r.materials.empty()) r.materials.push_back(material_.get());
    else r.materials[0] = material_.get();
}

void WaterMovement::onFrame() {
    if (!material_) return;  // no renderer at start: the start has logged the broken scene
    a = static_cast<float>(pingPong(world().time().time * speed, kPingPongLength));
    b = kOffsetPerStep * a;
    material_->textureOffset = eng::Vec2(b, b);
    material_->color.a = alpha;
    material_->textureScale = eng::Vec2(waveScale, waveScale);
}

void WaterMovement::onDestroyed() {
    // Give the renderer back its own material, so it never draws one that is gone.
    if (eng::MeshRenderer* r = rend_.get(); r && !r->materials.empty() && r->materials[0] == material_.get())
        r->materials[0] = original_;
}
