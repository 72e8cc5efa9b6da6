#include "platform/physics/Collider.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/physics/BulletPhysics.h"

namespace eng {

CONVOY_REGISTER(Collider) {
    c.summary("The base of every collider (box, sphere, capsule, mesh, terrain): a field that takes a Collider takes "
              "any of them. Not put on objects by itself.");
    detail::registerColliderFields(c);
}

Collider::~Collider() {
    if (link_->backend) link_->backend->remove(*this);
}

void Collider::onEnabled() {
    // A world running another backend yields nullptr, and the collider stays unregistered.
    if (auto* p = BulletPhysics::of(world())) p->add(*this);
}

void Collider::onDisabled() {
    if (link_->backend) link_->backend->remove(*this);
}

void Collider::onDestroyed() {
    if (link_->backend) link_->backend->remove(*this);
}

void Collider::setTrigger(bool trigger) {
    if (isTrigger == trigger) return;
    isTrigger = trigger;
    refresh();
}

void Collider::refresh() {
    link_->shapeStale = true;
    if (link_->backend) link_->backend->markDirty();
}

std::unique_ptr<btCollisionShape> Collider::makeShape(Vec3, bool) { return nullptr; }

Vec3 Collider::closestPoint(Vec3 worldPoint, bool& inside) const {
    inside = false;
    (void)worldPoint;
    return transform().position();
}

namespace detail {

Vec3 absScale(const Collider& c) {
    Vec3 s = c.transform().lossyScale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

Vec3 toShapeFrame(const Collider& c, Vec3 p) {
    const Transform& t = c.transform();
    Vec3 offset = c.shapeOffset() * absScale(c);
    // Only the offset is scaled, because shapes are built at scaled size: center x 1 at scale 2
    // puts the object's own position at x -2.
    return glm::inverse(t.rotation()) * (p - t.position()) - offset;
}

Vec3 fromShapeFrame(const Collider& c, Vec3 p) {
    const Transform& t = c.transform();
    Vec3 offset = c.shapeOffset() * absScale(c);
    return t.position() + t.rotation() * (p + offset);
}

}  // namespace detail

}  // namespace eng
