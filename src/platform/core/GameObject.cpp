/*
 * Places scene objects in a parent-child tree, converts between local and world space, and finds
 * objects and components in that tree. Local position, rotation and scale are the stored truth;
 * world values are derived through the parent chain and cached lazily. Changes to local values end
 * in touch(), which bumps version counters down the subtree, and the const readers recompute when
 * their saved version differs. World-space setters convert into the parent's space first, then
 * store local values. Changes to tags, active flags, components and parents are also passed to the
 * World.
 */
#include "platform/core/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace eng {

// ---- Transform ----

void Transform::touch() {
    // Descendants must be bumped too, since their world values depend on this one. Nothing is
    // recomputed here, so several moves in a row cost only counter increments over the subtree.
    ++version_;
    for (auto* c : owner_->children_) c->transform_.touch();
}

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    touch();
}

void Transform::setLocalRotation(Quat q) {
    localRotation_ = glm::normalize(q);
    touch();
}

void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    touch();
}

Transform* Transform::parent() const { return owner_->parent_ ? &owner_->parent_->transform_ : nullptr; }

// The returned reference points at the cached member, so a later call after a move overwrites what
// it shows. Copy the matrix to keep an old value.
const Mat4& Transform::localToWorld() const {
    // version_ moves whenever this transform or an ancestor does, so the kept matrix is
    // exact while it matches; static scenery computes its matrix once.
    if (worldVersion_ == version_) return world_;
    // Applied right to left: scale, then rotation, then translation, so the local position is not
    // affected by the object's own scale or rotation.
    Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) * glm::scale(Mat4(1), localScale_);
    if (auto* p = parent()) world_ = p->localToWorld() * local;
    else world_ = local;
    worldVersion_ = version_;
    return world_;
}

Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::position() const {
    if (auto* p = parent()) return p->transformPoint(localPosition_);
    return localPosition_;
}

void Transform::setPosition(Vec3 p) {
    // With an unturned, unscaled parent at (10,0,0), a world target of (12,0,0) is stored as local
    // (2,0,0).
    if (auto* par = parent()) localPosition_ = par->inverseTransformPoint(p);
    else localPosition_ = p;
    touch();
}

Quat Transform::rotation() const {
    auto* p = parent();
    if (!p) return localRotation_;
    // Kept like the world matrix, while nothing above or here turns.
    if (rotationVersion_ != version_) {
        // Multiplies rotations alone instead of extracting one from the world matrix, so scale
        // never enters the result. Normalizing stops rounding error from building up along deep
        // chains.
        worldRotation_ = glm::normalize(p->rotation() * localRotation_);
        rotationVersion_ = version_;
    }
    return worldRotation_;
}

void Transform::setRotation(Quat q) {
    // Cancels the parent's turn: under a parent turned 30 degrees about an axis, a world turn of
    // 90 about the same axis is stored as 60.
    if (auto* p = parent()) localRotation_ = glm::normalize(glm::inverse(p->rotation()) * q);
    else localRotation_ = glm::normalize(q);
    touch();
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

// Multiplies scales per axis and ignores the rotations between levels, so it is only approximate
// when a turned child sits under an unevenly scaled parent.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (auto* p = parent(); p; p = p->parent()) s *= p->localScale_;
    return s;
}

void Transform::rotate(Vec3 e, Space space) {
    Quat q = quatFromEuler(e);
    // Multiplying on the right turns about the object's own axes; on the left, as in the world
    // case, about the world's.
    if (space == Space::Self) setLocalRotation(localRotation_ * q);
    else setRotation(q * rotation());
}

void Transform::rotate(Vec3 axis, float degrees, Space space) {
    Quat q = quatAngleAxis(degrees, axis);
    if (space == Space::Self) setLocalRotation(localRotation_ * q);
    else setRotation(q * rotation());
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = quatAngleAxis(degrees, axis);
    Vec3 p = position();
    // Rotates the offset from the pivot: with the pivot at (1,0,0), an object at (3,0,0) and a
    // half turn about Y, the offset (2,0,0) becomes (-2,0,0) and the object lands at (-1,0,0).
    setPosition(point + q * (p - point));
    setRotation(q * rotation());
}

void Transform::translate(Vec3 v, Space space) {
    // The direction is rotated but not scaled, so the distance moved is the length of v in world
    // units.
    if (space == Space::Self) setPosition(position() + transformDirection(v));
    else setPosition(position() + v);
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
    Vec3 d = target - position();
    // A target at the object's own position gives no direction, so the rotation is left as it is.
    if (glm::length(d) < 1e-9f) return;
    setRotation(quatLookRotation(d, worldUp));
}

Vec3 Transform::transformPoint(Vec3 local) const { return Vec3(localToWorld() * Vec4(local, 1)); }
Vec3 Transform::inverseTransformPoint(Vec3 world) const { return Vec3(worldToLocal() * Vec4(world, 1)); }
Vec3 Transform::transformDirection(Vec3 local) const { return rotation() * local; }
Vec3 Transform::inverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }
Vec3 Transform::transformVector(Vec3 local) const { return Vec3(localToWorld() * Vec4(local, 0)); }

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    GameObject* np = newParent ? &newParent->gameObject() : nullptr;
    if (np == owner_->parent_) return;
    // The walk starts at the new parent itself, so parenting an object to itself is refused as
    // well.
    for (GameObject* a = np; a; a = a->parent_)
        if (a == owner_) return;  // would make a cycle
    // World values must be read before parent_ changes, because they are computed through the old
    // parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    World& w = owner_->world();
    auto& oldList = owner_->parent_ ? owner_->parent_->children_ : w.roots_;
    std::erase(oldList, owner_);
    owner_->parent_ = np;
    (np ? np->children_ : w.roots_).push_back(owner_);
    w.structureChanged();
    w.treeTouched(*owner_);
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = np ? np->transform_.lossyScale() : Vec3(1);
        // Divides out the new parent's scale: world scale 6 under a parent scale of 2 gives local
        // 3. An axis where the parent's scale is zero takes the world value undivided.
        localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    // Needed even when the setters above already touched, since localScale_ was written directly,
    // and without worldPositionStays nothing else has invalidated the cached values.
    touch();
    w.objectActiveChanged(*owner_, owner_->activeSelf_);
}

Transform& Transform::root() { return owner_->root().transform_; }
std::size_t Transform::childCount() const { return owner_->children_.size(); }
Transform& Transform::child(std::size_t i) const { return owner_->children_.at(i)->transform_; }

// An empty path returns this transform, and empty parts are skipped, so "/Body//Cab" equals
// "Body/Cab". The first child with a matching name is taken without backtracking: a later sibling
// of the same name is not tried if the rest of the path fails.
Transform* Transform::find(std::string_view path) const {
    const GameObject* cur = owner_;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const GameObject* next = nullptr;
        for (auto* c : cur->children_)
            if (c->name_ == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(&cur->transform_);
}

// Also true for the transform itself, since the walk starts at its own object.
bool Transform::isChildOf(const Transform& other) const {
    for (const GameObject* o = owner_; o; o = o->parent_)
        if (o == other.owner_) return true;
    return false;
}

// ---- GameObject ----

GameObject::GameObject(World& world, std::string name) : world_(&world), transform_(*this), name_(std::move(name)) {}

// Defined here because destroying the component pointers needs the full Component type, which the
// header only forward-declares.
GameObject::~GameObject() = default;

void GameObject::setTag(std::string t) {
    tag_ = std::move(t);
    world_->tagsChanged();
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->objectActiveChanged(*this, active);
}

GameObject& GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

std::string GameObject::path() const {
    std::string p;
    for (const GameObject* o = this; o; o = o->parent_) p = "/" + o->name_ + p;
    return p;
}

Component* GameObject::getComponent(std::string_view className) const {
    const ClassInfo* cls = Registry::instance().find(className);
    if (!cls) return nullptr;
    for (auto& c : components_)
        if (!c->doomed_ && c->class_->isA(*cls)) return c.get();
    return nullptr;
}

Component& GameObject::addComponent(const ClassInfo& cls) { return world_->addComponent(*this, cls); }

Component* GameObject::getComponentInChildren(std::string_view className, bool includeInactive) const {
    const ClassInfo* cls = Registry::instance().find(className);
    if (!cls) return nullptr;
    std::vector<Component*> out;
    collectInChildren(*cls, includeInactive, out, true);
    return out.empty() ? nullptr : out.front();
}

std::vector<Component*> GameObject::getComponentsInChildren(std::string_view className, bool includeInactive) const {
    std::vector<Component*> out;
    if (const ClassInfo* cls = Registry::instance().find(className)) collectInChildren(*cls, includeInactive, out, false);
    return out;
}

void GameObject::collectInChildren(const ClassInfo& cls, bool includeInactive, std::vector<Component*>& out,
                                   bool firstOnly) const {
    // An inactive object cuts off its whole subtree, including when the search starts at it.
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
        if (!c->doomed_ && c->class_->isA(cls)) {
            out.push_back(c.get());
            if (firstOnly) return;
        }
    for (auto* ch : children_) {
        ch->collectInChildren(cls, includeInactive, out, firstOnly);
        // Passes the early stop up through the recursion; this relies on the caller starting with
        // an empty list.
        if (firstOnly && !out.empty()) return;
    }
}

}  // namespace eng
