#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Component;

// Read and write one animatable float of a component. get may be empty (the property then has no rest
// value and is left alone when no playing clip drives it).
struct PropertyAccess {
    std::function<float(Component&)> get;
    std::function<void(Component&, float)> set;
};

// Lets areas the animator does not know (renderers, UI) expose animatable properties by component type
// name, e.g. Register("CanvasGroup", "alpha", ...) or a resolver for "material._Color.r".
class AnimationProperties {
public:
    using Resolver = std::function<std::optional<PropertyAccess>(std::string_view property)>;

    static void Register(std::string typeName, std::string property, PropertyAccess access);
    // Asked for any property of typeName that was not registered one by one.
    static void RegisterResolver(std::string typeName, Resolver resolver);
    // Registered property or resolver of the type or of its reflected bases, else a reflected field of that
    // name (set through its JSON reader, without a getter).
    static std::optional<PropertyAccess> Find(std::string_view typeName, std::string_view property);
};

}  // namespace engine
