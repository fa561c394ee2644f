/*
 * Gives each new object a slot and an odd generation, and on destruction makes the generation even
 * and recycles the slot.
 */
#include "engine/scene/object_base.h"

#include <vector>

namespace engine {
namespace {

std::vector<std::uint32_t>& FreeSlots() {
    static std::vector<std::uint32_t> slots;
    return slots;
}

}  // namespace

Object::Object() {
    std::vector<std::uint32_t>& free = FreeSlots();
    if (generations_.empty()) generations_.push_back(0);
    if (!free.empty()) {
        slot_ = free.back();
        free.pop_back();
    } else {
        slot_ = static_cast<std::uint32_t>(generations_.size());
        generations_.push_back(0);
    }
    // A new slot goes from 0 to 1, and its first reuse gives 3.
    generation_ = ++generations_[slot_];
}

Object::~Object() {
    ++generations_[slot_];
    FreeSlots().push_back(slot_);
}

}  // namespace engine
