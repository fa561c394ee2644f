/*
 * Ties a component to its scene object during construction, then answers name, tag and type
 * queries by forwarding to that owner or to the type registry.
 */
#include "engine/scene/component.h"

#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"

namespace engine {

namespace detail {
SceneObject*& ConstructingOwner() {
    static SceneObject* owner = nullptr;
    return owner;
}
}  // namespace detail

// The owner comes from the shared slot, so the slot must be set before construction starts; name()
// and tag() dereference it without a null check.
Component::Component() : owner_(detail::ConstructingOwner()) {}

Component::~Component() = default;

const std::string& Component::name() const {
    return owner_->name();
}
const std::string& Component::tag() const {
    return owner_->tag();
}
bool Component::CompareTag(std::string_view t) const {
    return owner_->CompareTag(t);
}

std::string_view Component::TypeName() const {
    const TypeInfo* info = TypeRegistry::Instance().TypeOf(*this);
    return info != nullptr ? std::string_view(info->name) : std::string_view();
}

}  // namespace engine
