#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/scene/object_base.h"

namespace engine {

// Weak reference to a scene object or component: empty once its target has been destroyed.
// Copyable and cheap (a pointer and a slot check); main thread only.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}              // NOLINT(google-explicit-constructor)
    Ref(T* target) { Reset(target); }   // NOLINT(google-explicit-constructor)
    Ref(T& target) { Reset(&target); }  // NOLINT(google-explicit-constructor)
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {  // NOLINT(google-explicit-constructor)
        Reset(other.Get());
    }

    // The target, or null when it has been destroyed (or was never set).
    T* Get() const { return ptr_ != nullptr && Object::IsAlive(slot_, generation_) ? ptr_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    void Reset(T* target = nullptr) {
        ptr_ = target;
        if (target != nullptr) {
            const Object* o = static_cast<const Object*>(target);
            slot_ = o->Slot();
            generation_ = o->Generation();
        } else {
            slot_ = 0;
            generation_ = 0;
        }
    }

    // Equal when both name the same live target or both are empty.
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(Get()) == static_cast<const void*>(o.Get());
    }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    T* ptr_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace engine
