// Component: a unit of game logic on a scene object.
//
// The frame loop calls a component at fixed moments; a class overrides the moments it uses
// and the loop calls only classes that override them (the class registration records which).
// Every component class starts its body with CONVOY_COMPONENT(ClassName) and registers its
// fields and operations once, beside its definition, with CONVOY_REGISTER (Registry.h).
//
//   created      once, when the object first becomes live (or the component is added to a live one)
//   enabled      after created, and at every later enable
//   disabled     when the component is disabled, its object deactivated, or it is removed
//   start        once, at the first start point at which it is enabled and live
//   frame        every frame; physicsStep every fixed step; afterFrame after all frame updates
//   gui          in the immediate-mode GUI pass
//   trigger*     another collider enters, stays in or leaves a trigger volume (also when disabled)
//   collision    a collision begins (also when disabled)
//   visible / invisible   the object's renderer becomes visible to a camera / invisible to all
//   destroyed    when the component is removed
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace eng {

struct ClassInfo;
class World;
class Component;

// Moments a class may override, as bits of ClassInfo::moments.
enum Moment : std::uint32_t {
    kMomentFrame = 1u << 0,
    kMomentPhysicsStep = 1u << 1,
    kMomentAfterFrame = 1u << 2,
    kMomentGui = 1u << 3,
    kMomentTrigger = 1u << 4,
    kMomentCollision = 1u << 5,
    kMomentVisibility = 1u << 6,
};

struct ContactPoint {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
};

// The other side of a trigger or collision contact.
struct ContactInfo {
    GameObject* other = nullptr;      // the other collider's object
    Component* otherCollider = nullptr;
    Component* otherBody = nullptr;   // the rigid body that owns the other collider, if any
    GameObject* otherRoot() const { return other ? &other->root() : nullptr; }
};

struct CollisionInfo : ContactInfo {
    std::vector<ContactPoint> contacts;  // this step's contact points and normals
    Vec3 relativeVelocity{0, 0, 0};
};

class Component {
public:
    Component() = default;
    // A copy (instantiate) copies the field values and the enable switch, not the identity.
    Component(const Component& other) : enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const { return object_->transform(); }
    World& world() const { return object_->world(); }
    const ClassInfo& classInfo() const { return *class_; }
    std::string_view className() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && object_->isLive(); }
    bool isDestroyed() const { return doomed_ || object_->isDestroyed(); }

    template <class T> T* getComponent() const { return object_->getComponent<T>(); }

    // Starts a routine: it runs at once up to its first wait, then the caller goes on.
    // Does nothing when the object is not live.
    void startRoutine(Routine routine);
    // Starts a routine registered under `name`; an unknown name logs a warning.
    void startRoutine(std::string_view name);
    // Ends every routine this component started.
    void stopAllRoutines();
    // Runs the registered operation `op` once after `seconds` of scaled time.
    void invoke(std::string_view op, double seconds);
    void cancelInvoke();
    void cancelInvoke(std::string_view op);
    bool isInvoking(std::string_view op) const;

    SlotId id() const { return id_; }
    std::uint32_t routineGeneration() const { return routineGen_; }
    void bumpRoutineGeneration() { ++routineGen_; }

protected:
    friend class World;
    friend class GameObject;
    friend class SceneBuilder;

    virtual void onCreated() {}
    virtual void onEnabled() {}
    virtual void onDisabled() {}
    virtual void onStart() {}
    virtual void onFrame() {}
    virtual void onPhysicsStep() {}
    virtual void onAfterFrame() {}
    virtual void onGui() {}
    virtual void onTriggerEnter(const ContactInfo&) {}
    virtual void onTriggerStay(const ContactInfo&) {}
    virtual void onTriggerExit(const ContactInfo&) {}
    virtual void onCollisionEnter(const CollisionInfo&) {}
    virtual void onVisible() {}
    virtual void onInvisible() {}
    virtual void onDestroyed() {}

private:
    GameObject* object_ = nullptr;
    const ClassInfo* class_ = nullptr;
    SlotId id_;
    std::uint64_t order_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool enabledCalled_ = false;  // onEnabled delivered and not yet matched by onDisabled
    bool started_ = false;
    bool startQueued_ = false;
    bool doomed_ = false;
    std::uint32_t routineGen_ = 0;
};

namespace detail {
template <class T, class F, class Base = void (Component::*)()>
constexpr bool overrides() {
    return !std::is_same_v<F, Base>;
}
}  // namespace detail

// Computes the moments a class overrides; used by CONVOY_COMPONENT.
#define CONVOY_MOMENTS_OF(T)                                                                           \
    ((::eng::detail::overrides<T, decltype(&T::onFrame)>() ? ::eng::kMomentFrame : 0u) |               \
     (::eng::detail::overrides<T, decltype(&T::onPhysicsStep)>() ? ::eng::kMomentPhysicsStep : 0u) |   \
     (::eng::detail::overrides<T, decltype(&T::onAfterFrame)>() ? ::eng::kMomentAfterFrame : 0u) |     \
     (::eng::detail::overrides<T, decltype(&T::onGui)>() ? ::eng::kMomentGui : 0u) |                   \
     (::eng::detail::overrides<T, decltype(&T::onTriggerEnter), void (::eng::Component::*)(const ::eng::ContactInfo&)>() || \
              ::eng::detail::overrides<T, decltype(&T::onTriggerStay), void (::eng::Component::*)(const ::eng::ContactInfo&)>() || \
              ::eng::detail::overrides<T, decltype(&T::onTriggerExit), void (::eng::Component::*)(const ::eng::ContactInfo&)>() \
          ? ::eng::kMomentTrigger : 0u) |                                                              \
     (::eng::detail::overrides<T, decltype(&T::onCollisionEnter), void (::eng::Component::*)(const ::eng::CollisionInfo&)>() \
          ? ::eng::kMomentCollision : 0u) |                                                            \
     (::eng::detail::overrides<T, decltype(&T::onVisible)>() || ::eng::detail::overrides<T, decltype(&T::onInvisible)>() \
          ? ::eng::kMomentVisibility : 0u))

// Opens the body of every component class. Leaves the class in private access.
#define CONVOY_COMPONENT(T)                                                   \
public:                                                                       \
    static constexpr std::string_view kClassName = #T;                        \
    static std::uint32_t convoyMoments() { return CONVOY_MOMENTS_OF(T); }     \
    template <class>                                                          \
    friend class ::eng::ClassBuilder;                                         \
    static void convoyRegister(::eng::ClassBuilder<T>& c);                    \
                                                                              \
private:

template <class T> class ClassBuilder;

// Template members of GameObject that need Component complete.
template <class T> T* GameObject::getComponent() const {
    for (auto& c : components_)
        if (!c->doomed_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->doomed_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T> T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto* ch : children_)
        if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (auto* t : getComponents<T>()) out.push_back(t);
    for (auto* ch : children_)
        for (auto* t : ch->getComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T> T* GameObject::getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
}

}  // namespace eng
