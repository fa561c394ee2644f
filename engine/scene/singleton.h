#pragma once

#include <type_traits>

#include "engine/scene/object_base.h"
#include "engine/scene/ref.h"

namespace engine {

// The one live instance of a class that the rest of the program reaches by name (a manager, a
// controller, a screen). A scene object or component is held weakly, so the slot empties when it is
// destroyed; any other class releases itself when it goes. What a duplicate does is the class's own rule:
// Set takes the latest, Claim keeps the first.
template <class T>
class Singleton {
public:
    static T* Get() {
        if constexpr (kHeldWeakly) {
            return Slot().Get();
        } else {
            return Slot();
        }
    }

    // Makes candidate the instance, replacing any other (nullptr empties the slot).
    static void Set(T* candidate) {
        if constexpr (kHeldWeakly) {
            Slot().Reset(candidate);
        } else {
            Slot() = candidate;
        }
    }

    // Makes candidate the instance unless another one is live; true when candidate is the instance.
    static bool Claim(T* candidate) {
        const T* live = Get();
        if (live != nullptr && live != candidate) return false;
        Set(candidate);
        return true;
    }

    // Empties the slot when it holds candidate.
    static void Release(const T* candidate) {
        if (candidate != nullptr && Get() == candidate) Set(nullptr);
    }

    static bool Is(const T* candidate) { return candidate != nullptr && Get() == candidate; }

private:
    static constexpr bool kHeldWeakly = std::is_base_of_v<Object, T>;
    using Storage = std::conditional_t<kHeldWeakly, Ref<T>, T*>;

    static Storage& Slot() {
        static Storage slot{};
        return slot;
    }
};

}  // namespace engine
