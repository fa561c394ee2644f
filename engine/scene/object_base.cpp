#include "engine/scene/object_base.h"

#include <vector>

namespace engine {
namespace {

// Generation per slot; odd generations are live. Main thread only.
struct ObjectTable {
    std::vector<std::uint32_t> generations{0};  // slot 0 is never used, so a default Ref names nothing
    std::vector<std::uint32_t> freeSlots;
};

ObjectTable& Table() {
    static ObjectTable table;
    return table;
}

}  // namespace

Object::Object() {
    ObjectTable& t = Table();
    if (!t.freeSlots.empty()) {
        slot_ = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        slot_ = static_cast<std::uint32_t>(t.generations.size());
        t.generations.push_back(0);
    }
    generation_ = ++t.generations[slot_];
}

Object::~Object() {
    ObjectTable& t = Table();
    ++t.generations[slot_];
    t.freeSlots.push_back(slot_);
}

bool Object::IsAlive(std::uint32_t slot, std::uint32_t generation) {
    const ObjectTable& t = Table();
    return slot != 0 && slot < t.generations.size() && t.generations[slot] == generation;
}

}  // namespace engine
