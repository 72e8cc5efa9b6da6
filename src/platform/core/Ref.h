// Ref: handles to scene objects, transforms and components.
//
// A handle is a slot index plus a generation. It reads as empty once its target has been
// removed, so a stale reference never points at freed memory. Dereferencing an empty handle
// (operator-> or operator*) throws BrokenReference, whose text names the component that was
// running, its object and the field the handle was loaded into; the frame loop logs it at
// error level and goes on with the next callback.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace eng {

class GameObject;
class Transform;
class Component;
class World;

// Raised when an empty handle is used.
class BrokenReference : public std::runtime_error {
public:
    explicit BrokenReference(const std::string& what) : std::runtime_error(what) {}
};

struct SlotId {
    std::uint32_t index = 0;  // 0 = empty
    std::uint32_t generation = 0;
    bool operator==(const SlotId&) const = default;
};

namespace detail {
GameObject* resolveObject(SlotId id);
Component* resolveComponent(SlotId id);
Transform* transformOf(GameObject* object);
SlotId idOf(const GameObject* object);
SlotId idOf(const Component* component);
SlotId idOf(const Transform* transform);
[[noreturn]] void throwBrokenReference(const char* field, const char* targetKind);
}  // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? detail::idOf(target) : SlotId{}) {}
    Ref(T& target) : id_(detail::idOf(&target)) {}
    template <class U>
        requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>)
    Ref(const Ref<U>& other) : id_(other.id()) {}

    Ref(const Ref& other) : id_(other.id_), field_(other.field_) {}
    // Assignment takes the target and keeps this handle's field name, so error messages
    // keep naming the field the handle lives in.
    Ref& operator=(const Ref& other) {
        id_ = other.id_;
        if (!field_) field_ = other.field_;
        return *this;
    }

    // The target, or nullptr when there is none (never set, or removed since).
    T* get() const {
        if (id_.index == 0) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            return detail::resolveObject(id_);
        } else if constexpr (std::is_same_v<T, Transform>) {
            return detail::transformOf(detail::resolveObject(id_));
        } else {
            return static_cast<T*>(detail::resolveComponent(id_));
        }
    }
    explicit operator bool() const { return get() != nullptr; }
    // The target; throws BrokenReference when there is none.
    T& operator*() const { return deref(); }
    T* operator->() const { return &deref(); }

    void reset() { id_ = {}; }
    SlotId id() const { return id_; }
    // Makes the handle point at the slot directly (loader and copy remapping).
    void setId(SlotId id) { id_ = id; }
    const char* fieldName() const { return field_; }
    void setFieldName(const char* name) { field_ = name; }

    bool operator==(const Ref& o) const { return id_ == o.id_; }
    bool operator==(const T* p) const { return get() == p; }

private:
    T& deref() const {
        T* t = get();
        if (!t) {
            const char* kind = std::is_same_v<T, GameObject> ? "object"
                               : std::is_same_v<T, Transform> ? "transform"
                                                               : "component";
            detail::throwBrokenReference(field_, kind);
        }
        return *t;
    }

    SlotId id_;
    const char* field_ = nullptr;
};

}  // namespace eng
