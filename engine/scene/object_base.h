#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// Common base of scene objects and components: a slot in the process-wide table of live objects, which
// weak references (Ref<T>) check before they hand out their pointer.
class Object {
public:
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique among live objects; reused only after the object is gone, with a new generation.
    std::uint64_t InstanceId() const { return (std::uint64_t{generation_} << 32) | slot_; }
    std::uint32_t Slot() const { return slot_; }
    std::uint32_t Generation() const { return generation_; }

    // True once Destroy has been requested (the object still exists until the end of the frame).
    bool IsDestroyRequested() const { return destroyRequested_; }

    // True while (slot, generation) names a live object. Inline: every weak reference asks, many times a
    // frame.
    static bool IsAlive(std::uint32_t slot, std::uint32_t generation) {
        return slot != 0 && slot < generations_.size() && generations_[slot] == generation;
    }

protected:
    Object();

private:
    friend class Lifecycle;
    // Generation per slot, odd while its object lives; slot 0 is never used, so a default Ref names nothing.
    // Main thread only.
    static inline std::vector<std::uint32_t> generations_;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
    bool destroyRequested_ = false;
    bool destroying_ = false;  // OnDisable/OnDestroy are being delivered; no new routines or children
};

}  // namespace engine
