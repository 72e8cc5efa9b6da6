// GameObject and Transform: the entities of a scene.
//
// A scene object has a name, a tag, a layer, its own active flag, a transform (position,
// rotation and scale relative to its parent), children and components. It is live while it
// and all its ancestors are active and it has not been destroyed; only live objects get
// callbacks. Objects are owned by the World and reached through Ref<GameObject> handles.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace eng {

class Component;
class GameObject;
class World;
struct ClassInfo;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }

    // Local values, relative to the parent.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q);
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(quatFromEuler(degrees)); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);

    // World values.
    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(Vec3 degrees) { setRotation(quatFromEuler(degrees)); }
    Vec3 lossyScale() const;
    void setPositionAndRotation(Vec3 p, Quat q);

    // Object-to-world matrix (translation, rotation, scale down the parent chain). Kept
    // from call to call until this transform or an ancestor moves (see version()).
    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const;

    Vec3 forward() const { return rotation() * kVec3Forward; }
    Vec3 up() const { return rotation() * kVec3Up; }
    Vec3 right() const { return rotation() * kVec3Right; }

    // Turns by Euler angles (degrees) about the object's own axes or the world's.
    void rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void rotate(Vec3 axis, float degrees, Space space = Space::Self);
    // Turns about a world axis through a world point, moving the position with it.
    void rotateAround(Vec3 point, Vec3 axis, float degrees);
    // Moves by a vector in the object's own axes or the world's.
    void translate(Vec3 v, Space space = Space::Self);
    // Points forward at a world position, with up as close to `worldUp` as possible.
    void lookAt(Vec3 target, Vec3 worldUp = kVec3Up);

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const;         // rotation only
    Vec3 inverseTransformDirection(Vec3 world) const;  // rotation only
    Vec3 transformVector(Vec3 local) const;            // rotation and scale

    Transform* parent() const;
    // Re-parents; with worldPositionStays the world position, rotation and scale are kept.
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    std::size_t childCount() const;
    Transform& child(std::size_t i) const;
    // Finds a descendant by a relative path of names ("Body/Cab/Light").
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& other) const;

    // Bumped whenever this transform or an ancestor moves; physics uses it to notice
    // transforms moved by scripts.
    std::uint64_t version() const { return version_; }

private:
    friend class GameObject;
    friend class World;
    void touch();
    // Forgets the kept world matrix (local values written directly, by a copy).
    void forgetWorld() { worldVersion_ = rotationVersion_ = kNoWorld; }

    static constexpr std::uint64_t kNoWorld = ~std::uint64_t{0};
    GameObject* owner_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    std::uint64_t version_ = 0;
    mutable Mat4 world_{1};                       // localToWorld() as of worldVersion_
    mutable std::uint64_t worldVersion_ = kNoWorld;
    mutable Quat worldRotation_{1, 0, 0, 0};          // rotation() under a parent, as of rotationVersion_
    mutable std::uint64_t rotationVersion_ = kNoWorld;
};

class GameObject {
public:
    GameObject(World& world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    World& world() const { return *world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t);
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    // Active with every ancestor active (destroyed-but-not-yet-removed objects still count).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Shows or hides the object with everything under it; components get enabled/disabled
    // (and created, the first time) at once.
    void setActive(bool active);
    // Live: active in hierarchy, not destroyed, loaded into the scene. Only live objects get callbacks.
    bool isLive() const { return activeInHierarchy_ && !doomed_ && !prototype_ && ready_; }
    bool isDestroyed() const { return doomed_; }
    // A template's prototype: never live, never found by searches; copied by instantiate.
    bool isPrototype() const { return prototype_; }

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    GameObject& root();
    // "/Root/Child/Leaf" within the scene (or the template, for prototypes).
    std::string path() const;

    // Components, in the order they were added.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    // First component of the class or of a class derived from it, by registered name.
    Component* getComponent(std::string_view className) const;
    // Depth first, starting with this object; inactive objects only when includeInactive.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;
    // By registered class name, depth first from this object.
    Component* getComponentInChildren(std::string_view className, bool includeInactive = false) const;
    std::vector<Component*> getComponentsInChildren(std::string_view className, bool includeInactive = false) const;

    // Adds a component; on a live object it is created and enabled at once.
    template <class T> T& addComponent();
    Component& addComponent(const ClassInfo& cls);

    SlotId id() const { return id_; }
    std::uint64_t order() const { return order_; }
    // Bumped whenever the object stops being live; routines started before end then.
    std::uint32_t liveEpoch() const { return liveEpoch_; }
    bool keptAcrossLoads() const { return kept_; }

private:
    friend class World;
    friend class Transform;
    friend class SceneBuilder;
    void collectInChildren(const ClassInfo& cls, bool includeInactive, std::vector<Component*>& out,
                           bool firstOnly) const;

    World* world_;
    Transform transform_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool doomed_ = false;
    bool prototype_ = false;
    bool ready_ = false;  // false while a scene file is still being built
    bool kept_ = false;   // survives scene loads
    bool removed_ = false;  // being removed at a destruction point
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    SlotId id_;
    std::uint64_t order_ = 0;
    std::uint32_t liveEpoch_ = 0;  // bumped whenever the object stops being live
    int sceneId_ = 0;
};

}  // namespace eng
