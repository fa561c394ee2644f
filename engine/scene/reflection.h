#pragma once

// Reflection of component types: what content may set (fields) and call (methods), declared once in the
// component's .cpp:
//
//   // goal.h
//   class Goal : public engine::Behaviour {
//       REFLECT_ACCESS;                       // only needed when reflected members are private
//   public:
//       engine::Ref<VirtualCamera> finishCamera;
//       void StartToListenGhostFinish();
//   };
//   // goal.cpp (at global scope, or inside namespace engine for engine types)
//   REFLECT(Goal, FIELD(finishCamera), METHOD(StartToListenGhostFinish));
//
// A type deriving from another reflected type names it with BASE(Base) to inherit its fields and methods.
// Field types: bool, int, float, double, std::string, enums (JSON numbers), Vector2/3/4, Quaternion
// (Euler degrees [x, y, z] or [x, y, z, w]), Color ([r, g, b] or [r, g, b, a]), Ref<T> ({"object": "Name or
// Path/To/Child", "component": "Type"} or null), AssetRef<T> (a path), and std::vector and std::optional
// (null: not set) of these.
// Another field type is added by specialising engine::FieldTraits<T> (see FieldTraits below).
//
// Registration runs during static initialisation; a static library's object file is linked only when
// something references it, so executables that build objects from content link their libraries whole
// ($<LINK_LIBRARY:WHOLE_ARCHIVE,...>).

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/color.h"
#include "engine/base/quaternion.h"
#include "engine/base/vector2.h"
#include "engine/base/vector3.h"
#include "engine/base/vector4.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "engine/scene/message.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"

namespace engine {

// Where field values come from: resolves object references within the file being read.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    // The object a reference names ("Name", or "Path/To/Child" from a root), or null.
    virtual SceneObject* ResolveObject(std::string_view nameOrPath) = 0;
    // Set by a reader that returns false: what was wrong with the value.
    std::string error;
};

// Maps objects of the original hierarchy to their copies while cloning.
class CloneContext {
public:
    virtual ~CloneContext() = default;
    // The copy of original when it lies inside the cloned hierarchy, otherwise original itself.
    virtual Object* Remap(Object* original) const = 0;
};

// How a field type is read from JSON and copied by Instantiate. Specialise it for a new field type with
//   static bool Read(T& value, const nlohmann::json& json, ReadContext& ctx);   // false + ctx.error on bad
//   input static void Clone(T& copy, const T& original, CloneContext& ctx);
// Keep the specialisation's Read out of line (in a .cpp that includes <nlohmann/json.hpp>).
template <class T, class Enable = void>
struct FieldTraits;

#define TB_VALUE_FIELD_TRAITS(T)                                                          \
    template <>                                                                           \
    struct FieldTraits<T> {                                                               \
        static bool Read(T& value, const nlohmann::json& json, ReadContext& ctx);         \
        static void Clone(T& copy, const T& original, CloneContext&) { copy = original; } \
    }
TB_VALUE_FIELD_TRAITS(bool);
TB_VALUE_FIELD_TRAITS(int);
TB_VALUE_FIELD_TRAITS(float);
TB_VALUE_FIELD_TRAITS(double);
TB_VALUE_FIELD_TRAITS(std::string);
TB_VALUE_FIELD_TRAITS(Vector2);
TB_VALUE_FIELD_TRAITS(Vector3);
TB_VALUE_FIELD_TRAITS(Vector4);
TB_VALUE_FIELD_TRAITS(Quaternion);
TB_VALUE_FIELD_TRAITS(Color);
#undef TB_VALUE_FIELD_TRAITS

namespace detail {
bool ReadEnumValue(const nlohmann::json& json, long long& value, ReadContext& ctx);
// Parses a reference; object is null for JSON null. componentType is "" when not given.
bool ReadObjectReference(const nlohmann::json& json, ReadContext& ctx, SceneObject*& object,
                         std::string& componentType);
// The component of the named registered type (or one derived from it) on object, or null.
Component* FindComponentByTypeName(const SceneObject& object, std::string_view typeName);
std::string DescribeObject(const SceneObject& object);
bool IsJsonArray(const nlohmann::json& json);
bool IsJsonNull(const nlohmann::json& json);
std::size_t JsonArraySize(const nlohmann::json& json);
const nlohmann::json& JsonArrayAt(const nlohmann::json& json, std::size_t index);
}  // namespace detail

// The values content may give an enum field. Specialise it next to the enum with
//   static constexpr long long min = ..., max = ...;
// and a value outside [min, max] is refused when read; without it any integer is taken.
template <class E>
struct EnumValueRange {};

namespace detail {
bool EnumValueInRange(long long value, long long min, long long max, ReadContext& ctx);
}  // namespace detail

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Read(E& value, const nlohmann::json& json, ReadContext& ctx) {
        long long v = 0;
        if (!detail::ReadEnumValue(json, v, ctx)) return false;
        if constexpr (requires { EnumValueRange<E>::min; }) {
            if (!detail::EnumValueInRange(v, EnumValueRange<E>::min, EnumValueRange<E>::max, ctx))
                return false;
        }
        value = static_cast<E>(v);
        return true;
    }
    static void Clone(E& copy, const E& original, CloneContext&) { copy = original; }
};

template <class T>
struct FieldTraits<Ref<T>> {
    static bool Read(Ref<T>& value, const nlohmann::json& json, ReadContext& ctx) {
        SceneObject* object = nullptr;
        std::string componentType;
        if (!detail::ReadObjectReference(json, ctx, object, componentType)) return false;
        if (object == nullptr) {
            value.Reset();
            return true;
        }
        if constexpr (std::is_same_v<T, SceneObject>) {
            if (!componentType.empty()) {
                ctx.error = "a reference to an object cannot name a component";
                return false;
            }
            value.Reset(object);
        } else {
            T* target = componentType.empty()
                            ? object->GetComponent<T>()
                            : dynamic_cast<T*>(detail::FindComponentByTypeName(*object, componentType));
            if (target == nullptr) {
                ctx.error = detail::DescribeObject(*object) + " has no component of the field's type" +
                            (componentType.empty() ? std::string() : " named '" + componentType + "'");
                return false;
            }
            value.Reset(target);
        }
        return true;
    }
    static void Clone(Ref<T>& copy, const Ref<T>& original, CloneContext& ctx) {
        T* target = original.Get();
        if (target == nullptr) {
            copy.Reset();
            return;
        }
        copy.Reset(dynamic_cast<T*>(ctx.Remap(static_cast<Object*>(target))));
    }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static bool Read(std::vector<T>& value, const nlohmann::json& json, ReadContext& ctx) {
        if (!detail::IsJsonArray(json)) {
            ctx.error = "expected an array";
            return false;
        }
        const std::size_t n = detail::JsonArraySize(json);
        std::vector<T> result(n);
        for (std::size_t i = 0; i < n; ++i) {
            T element{};
            if (!FieldTraits<T>::Read(element, detail::JsonArrayAt(json, i), ctx)) {
                ctx.error = "element " + std::to_string(i) + ": " + ctx.error;
                return false;
            }
            result[i] = std::move(element);
        }
        value = std::move(result);
        return true;
    }
    static void Clone(std::vector<T>& copy, const std::vector<T>& original, CloneContext& ctx) {
        std::vector<T> result(original.size());
        for (std::size_t i = 0; i < original.size(); ++i) {
            T element{};
            FieldTraits<T>::Clone(element, original[i], ctx);
            result[i] = std::move(element);
        }
        copy = std::move(result);
    }
};

// An optional field: JSON null (or no key) leaves it empty, anything else is read as T; the
// difference between "not set" and "set but empty" stays visible to the component.
template <class T>
struct FieldTraits<std::optional<T>> {
    static bool Read(std::optional<T>& value, const nlohmann::json& json, ReadContext& ctx) {
        if (detail::IsJsonNull(json)) {
            value.reset();
            return true;
        }
        T read{};
        if (!FieldTraits<T>::Read(read, json, ctx)) return false;
        value = std::move(read);
        return true;
    }
    static void Clone(std::optional<T>& copy, const std::optional<T>& original, CloneContext& ctx) {
        if (!original) {
            copy.reset();
            return;
        }
        T element{};
        FieldTraits<T>::Clone(element, *original, ctx);
        copy = std::move(element);
    }
};

struct FieldInfo {
    std::string name;
    void* (*access)(Component&) = nullptr;
    bool (*read)(void* field, const nlohmann::json& json, ReadContext& ctx) = nullptr;
    void (*clone)(void* copy, const void* original, CloneContext& ctx) = nullptr;
};

enum class MethodArgKind : std::uint8_t { None, Int, Float, String, Bool, Object };

struct MethodInfo {
    std::string name;
    MethodArgKind arg = MethodArgKind::None;
    // False when arg does not fit the parameter.
    bool (*invoke)(Component& target, const MessageArg& arg) = nullptr;
};

struct TypeInfo {
    std::string name;
    std::string baseName;
    const std::type_info* cppType = nullptr;
    std::unique_ptr<Component> (*create)() = nullptr;  // null for abstract types
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const TypeInfo* Base() const;
    // Searches this type, then its bases.
    const FieldInfo* FindField(std::string_view field) const;
    const MethodInfo* FindMethod(std::string_view method) const;
    // This type is name or derives from it (through BASE).
    bool IsOrDerivesFrom(std::string_view typeName) const;
};

namespace detail {
struct BaseDecl {
    std::string name;
};
using MemberDecl = std::variant<FieldInfo, MethodInfo, BaseDecl>;

template <class M>
struct MemberTraits;
template <class C, class F>
struct MemberTraits<F C::*> {
    using Class = C;
    using Type = F;
};

template <auto M>
FieldInfo MakeField(const char* name) {
    using Traits = MemberTraits<decltype(M)>;
    using C = typename Traits::Class;
    using F = typename Traits::Type;
    static_assert(std::is_base_of_v<Component, C>, "FIELD needs a member of a component");
    FieldInfo f;
    f.name = name;
    f.access = [](Component& c) -> void* { return &(static_cast<C&>(c).*M); };
    f.read = [](void* field, const nlohmann::json& json, ReadContext& ctx) {
        return FieldTraits<F>::Read(*static_cast<F*>(field), json, ctx);
    };
    f.clone = [](void* copy, const void* original, CloneContext& ctx) {
        FieldTraits<F>::Clone(*static_cast<F*>(copy), *static_cast<const F*>(original), ctx);
    };
    return f;
}

template <class M>
struct MethodTraits;
#define TB_METHOD_TRAITS(QUAL)              \
    template <class C, class R>             \
    struct MethodTraits<R (C::*)() QUAL> {  \
        using Class = C;                    \
        using Return = R;                   \
        using Arg = void;                   \
    };                                      \
    template <class C, class R, class A>    \
    struct MethodTraits<R (C::*)(A) QUAL> { \
        using Class = C;                    \
        using Return = R;                   \
        using Arg = std::remove_cvref_t<A>; \
    };
TB_METHOD_TRAITS()
TB_METHOD_TRAITS(const)
TB_METHOD_TRAITS(noexcept)
TB_METHOD_TRAITS(const noexcept)
#undef TB_METHOD_TRAITS

template <class A>
constexpr MethodArgKind ArgKindOf() {
    if constexpr (std::is_void_v<A>) {
        return MethodArgKind::None;
    } else if constexpr (std::is_same_v<A, bool>) {
        return MethodArgKind::Bool;
    } else if constexpr (std::is_integral_v<A> || std::is_enum_v<A>) {
        return MethodArgKind::Int;
    } else if constexpr (std::is_floating_point_v<A>) {
        return MethodArgKind::Float;
    } else if constexpr (std::is_same_v<A, std::string> || std::is_same_v<A, std::string_view>) {
        return MethodArgKind::String;
    } else if constexpr (std::is_pointer_v<A> && std::is_base_of_v<Object, std::remove_pointer_t<A>>) {
        return MethodArgKind::Object;
    } else {
        static_assert(sizeof(A) == 0,
                      "METHOD parameters: none, an integer, float, string, bool or object pointer");
        return MethodArgKind::None;
    }
}

// Converts a message argument to the parameter type; ints and floats convert into each other.
template <class A>
bool ConvertArg(const MessageArg& arg, A& out) {
    if constexpr (std::is_same_v<A, bool>) {
        if (const bool* b = std::get_if<bool>(&arg)) return out = *b, true;
        return false;
    } else if constexpr (std::is_integral_v<A> || std::is_enum_v<A>) {
        if (const int* i = std::get_if<int>(&arg)) return out = static_cast<A>(*i), true;
        if (const float* f = std::get_if<float>(&arg))
            return out = static_cast<A>(static_cast<long long>(*f)), true;
        return false;
    } else if constexpr (std::is_floating_point_v<A>) {
        if (const float* f = std::get_if<float>(&arg)) return out = static_cast<A>(*f), true;
        if (const int* i = std::get_if<int>(&arg)) return out = static_cast<A>(*i), true;
        return false;
    } else if constexpr (std::is_same_v<A, std::string> || std::is_same_v<A, std::string_view>) {
        if (const std::string* s = std::get_if<std::string>(&arg)) return out = A(*s), true;
        return false;
    } else {
        Object* const* o = std::get_if<Object*>(&arg);
        if (o == nullptr) return false;
        if (*o == nullptr) return out = nullptr, true;
        out = dynamic_cast<A>(*o);
        return out != nullptr;
    }
}

template <auto M>
MethodInfo MakeMethod(const char* name) {
    using Traits = MethodTraits<decltype(M)>;
    using C = typename Traits::Class;
    using A = typename Traits::Arg;
    using R = typename Traits::Return;
    static_assert(std::is_base_of_v<Component, C>, "METHOD needs a method of a component");
    MethodInfo m;
    m.name = name;
    m.arg = ArgKindOf<A>();
    m.invoke = [](Component& target, const MessageArg& arg) -> bool {
        C& self = static_cast<C&>(target);
        // A method returning a routine is started as one (it needs a behaviour).
        if constexpr (std::is_void_v<A>) {
            if (!std::holds_alternative<std::monostate>(arg)) return false;
            if constexpr (std::is_same_v<R, Routine>) {
                self.StartRoutine((self.*M)());
            } else {
                (void)(self.*M)();
            }
            return true;
        } else {
            A value{};
            if (!ConvertArg<A>(arg, value)) return false;
            if constexpr (std::is_same_v<R, Routine>) {
                self.StartRoutine((self.*M)(value));
            } else {
                (void)(self.*M)(value);
            }
            return true;
        }
    };
    return m;
}

template <class T>
std::unique_ptr<Component> CreateComponent() {
    if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T>) {
        return nullptr;
    } else {
        return MakeComponent<T>();
    }
}
}  // namespace detail

// All reflected component types, by name and by C++ type. Process-wide; filled at static initialisation.
class TypeRegistry {
public:
    static TypeRegistry& Instance();

    template <class T>
    static bool Register(const char* name, std::vector<detail::MemberDecl> members) {
        static_assert(std::is_base_of_v<Component, T>, "REFLECT needs a component type");
        constexpr bool kConcrete = !std::is_abstract_v<T> && std::is_default_constructible_v<T>;
        return Instance().Add(name, typeid(T), kConcrete ? &detail::CreateComponent<T> : nullptr,
                              std::move(members));
    }

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(const std::type_info& type) const;
    const TypeInfo* TypeOf(const Component& component) const { return Find(typeid(component)); }
    std::vector<std::string> TypeNames() const;

    // Sets one field from JSON; false (with ctx.error) for an unknown field or a bad value.
    bool SetField(Component& component, std::string_view field, const nlohmann::json& value,
                  ReadContext& ctx) const;
    // Calls a reflected method; false when the type has no such method or arg does not fit it.
    bool CallMethod(Component& component, std::string_view method, const MessageArg& arg = {}) const;
    bool HasMethod(const Component& component, std::string_view method) const;
    // Copies every reflected field (bases included) from original to copy, remapping references.
    void CopyFields(Component& copy, const Component& original, CloneContext& ctx) const;

private:
    bool Add(const char* name, const std::type_info& type, std::unique_ptr<Component> (*create)(),
             std::vector<detail::MemberDecl> members);

    std::map<std::string, TypeInfo, std::less<>> byName_;
    std::unordered_map<std::type_index, const TypeInfo*> byType_;
};

}  // namespace engine

#define FIELD(name) ::engine::detail::MakeField<&ReflType::name>(#name)
#define METHOD(name) ::engine::detail::MakeMethod<&ReflType::name>(#name)
#define BASE(type)               \
    ::engine::detail::BaseDecl { \
#type                    \
    }

#define REFLECT(T, ...)                                                                      \
    template <>                                                                              \
    struct engine::detail::Reflect<T> {                                                      \
        using ReflType = T;                                                                  \
        static std::vector<::engine::detail::MemberDecl> Members() { return {__VA_ARGS__}; } \
    };                                                                                       \
    [[maybe_unused]] static const bool tb_reflected_##T =                                    \
        ::engine::TypeRegistry::Register<T>(#T, ::engine::detail::Reflect<T>::Members())
