/*
 * Maps a component type name and property name to accessors that animation can drive.
 * Registrations and resolvers fill one shared table, and Find walks the type and its bases through
 * it. When neither answers, Find builds a setter from the reflected field, so plain fields need no
 * registration.
 */
#include "engine/anim/animation_properties.h"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/scene/reflection.h"

namespace engine {
namespace {

struct Tables {
    std::map<std::pair<std::string, std::string>, PropertyAccess, std::less<>> properties;
    std::map<std::string, AnimationProperties::Resolver, std::less<>> resolvers;
};

// Built on the first call, so registrations made during static initialisation already find the
// tables constructed.
Tables& Get() {
    static Tables tables;
    return tables;
}

class NoReferences final : public ReadContext {
public:
    SceneObject* ResolveObject(std::string_view) override { return nullptr; }
};

}  // namespace

void AnimationProperties::Register(std::string typeName, std::string property, PropertyAccess access) {
    Get().properties[{std::move(typeName), std::move(property)}] = std::move(access);
}

void AnimationProperties::RegisterResolver(std::string typeName, Resolver resolver) {
    Get().resolvers[std::move(typeName)] = std::move(resolver);
}

std::optional<PropertyAccess> AnimationProperties::Find(std::string_view typeName,
                                                        std::string_view property) {
    Tables& t = Get();
    const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
    // This type first, then its reflected bases (an Image finds what was registered for Graphic).
    std::string name(typeName);
    for (const TypeInfo* level = type; !name.empty();) {
        if (const auto it = t.properties.find(std::pair{name, std::string(property)});
            it != t.properties.end()) {
            return it->second;
        }
        // An exact registration wins over a resolver on the same level; a resolver that returns
        // nothing lets the search go on to the base.
        if (const auto it = t.resolvers.find(name); it != t.resolvers.end() && it->second) {
            if (auto access = it->second(property)) return access;
        }
        level = level != nullptr ? level->Base() : nullptr;
        // An empty name ends the loop, so a type unknown to the registry still gets one pass under
        // its own name.
        name = level != nullptr ? level->name : std::string();
    }
    const FieldInfo* field = type ? type->FindField(property) : nullptr;
    if (field == nullptr || field->access == nullptr || field->read == nullptr) return std::nullopt;
    // The field's C++ type is not known here: its reader takes a number, a bool or an integer.
    PropertyAccess access;
    access.set = [field](Component& c, float v) {
        NoReferences ctx;
        void* target = field->access(c);
        // Each form is tried until the reader accepts one: 0.7 is offered as 0.7, then true, then
        // 0.
        if (field->read(target, nlohmann::json(v), ctx)) return;
        if (field->read(target, nlohmann::json(v >= 0.5f), ctx)) return;
        field->read(target, nlohmann::json(static_cast<long long>(v)), ctx);
    };
    return access;
}

}  // namespace engine
