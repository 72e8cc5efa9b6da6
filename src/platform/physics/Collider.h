// Collider: the base of every collision shape component.
//
// A collider belongs to the nearest enabled Rigidbody on its object or above it; without one
// it is static. Non-trigger colliders of a body are the children of the body's compound
// shape; a trigger (no contact response, its contacts still reported) and a static collider
// are collision objects of their own, a trigger of a body following the body. The shape is
// built when the collider joins the physics world, from the fields and the object's scale
// at that moment; call refresh() after changing them at run time.
//
// Registered as "Collider", so that Ref<Collider> fields and lookups by that name find every
// kind of collider.
#pragma once

#include <cstdint>
#include <memory>

#include <btBulletDynamicsCommon.h>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/physics/PhysicsTypes.h"

namespace eng {

class BulletPhysics;
class Rigidbody;

// Engine-side state of a collider (owned by the backend's bookkeeping, kept in the component).
struct ColliderLink {
    enum class Mode { None, Child, Standalone };
    BulletPhysics* backend = nullptr;  // set while registered
    std::uint64_t id = 0;              // stable order of contacts, fresh at every registration
    Mode mode = Mode::None;
    Rigidbody* owner = nullptr;        // the body it belongs to (Child, or a body's trigger)
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // Standalone
    btTransform local = btTransform::getIdentity();  // shape frame in the owner's object frame
    std::uint64_t seenVersion = ~0ull;
    bool shapeStale = true;
    bool builtForBody = false;
};

class Collider : public Component {
    CONVOY_COMPONENT(Collider)
public:
    bool isTrigger = false;
    float friction = 0.6f;
    float bounciness = 0;

    ~Collider() override;

    // Switches the trigger flag at run time (the collider rejoins the world).
    void setTrigger(bool trigger);
    // Rebuilds the shape from the current fields and scale before the next step.
    void refresh();
    // The body this collider belongs to, or nullptr when static (valid once physics has run).
    Rigidbody* attachedRigidbody() const { return link_->owner; }
    // The point of the collider nearest to a world point; `inside` tells whether p lies within.
    virtual Vec3 closestPoint(Vec3 worldPoint, bool& inside) const;

    // The shape in its own frame, scaled; nullptr when the collider has nothing to collide with.
    // `forBody` asks for a shape that a dynamic body can carry (convex).
    virtual std::unique_ptr<btCollisionShape> makeShape(Vec3 scale, bool forBody);
    // False when the ray (world direction) meets the back of the hit triangle (meshes only).
    virtual bool facesRay(int triangleIndex, Vec3 worldDirection) const {
        (void)triangleIndex;
        (void)worldDirection;
        return true;
    }
    // The shape frame's offset from the object, unscaled (usually the `center` field).
    virtual Vec3 shapeOffset() const { return {0, 0, 0}; }

    ColliderLink& link() { return *link_; }
    const ColliderLink& link() const { return *link_; }

protected:
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

private:
    Fresh<ColliderLink> link_;
};

namespace detail {
// The fields every collider class shares, registered under the same names.
template <class T> void registerColliderFields(ClassBuilder<T>& c) {
    c.template field<bool>("isTrigger", &T::isTrigger)
        .meaning("A trigger: nothing bounces off it; it reports who enters, stays and leaves (to TriggerAction, "
                 "ContactLog and the other classes with trigger moments on its object and on its body's object).");
    c.template field<float>("friction", &T::friction)
        .meaning("How much the surface grips what slides on it: 0 is ice; the two sides' values multiply.");
    c.template field<float>("bounciness", &T::bounciness)
        .meaning("How much of an impact's speed comes back as a bounce: 0 none, 1 all.");
}
// World point to the collider's shape frame and back (object pose, scale and offset).
Vec3 toShapeFrame(const Collider& c, Vec3 worldPoint);
Vec3 fromShapeFrame(const Collider& c, Vec3 shapePoint);
Vec3 absScale(const Collider& c);
}  // namespace detail

}  // namespace eng
