/*
 * Converts JSON values into C++ fields and keeps the registry through which component fields and
 * methods are reached by name. A FieldTraits reader either stores the value and returns true, or
 * leaves it alone, puts the reason in ctx.error and returns false. TypeRegistry::Add files each
 * type under its name and its C++ type; later calls go from a component to its TypeInfo and then
 * up the chain of bases. Bases are stored as names and looked up on use, so a type can be added
 * before its base.
 */
#include "engine/scene/reflection.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"

namespace engine {

using namespace std::string_view_literals;
using nlohmann::json;

namespace {

// out needs room for maxCount floats. The size is checked before anything is written, and count is
// set only on success. A bad element can leave out partly written: [1, 2, "x"] stores two floats
// and then fails at element 2. Callers therefore read into a local array and assign afterwards.
bool ReadFloats(const json& j, float* out, std::size_t minCount, std::size_t maxCount, std::size_t& count,
                ReadContext& ctx) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        ctx.error = minCount == maxCount ? "expected an array of " + std::to_string(minCount) + " numbers"
                                         : "expected an array of " + std::to_string(minCount) + " to " +
                                               std::to_string(maxCount) + " numbers";
        return false;
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            ctx.error = "element " + std::to_string(i) + " is not a number";
            return false;
        }
        out[i] = j[i].get<float>();
    }
    count = j.size();
    return true;
}

}  // namespace

bool FieldTraits<bool>::Read(bool& value, const json& j, ReadContext& ctx) {
    if (!j.is_boolean()) {
        ctx.error = "expected true or false";
        return false;
    }
    value = j.get<bool>();
    return true;
}

bool FieldTraits<int>::Read(int& value, const json& j, ReadContext& ctx) {
    if (j.is_number_integer()) {
        // Read wide first, so that 3000000000 is reported as out of range and not cut down to some
        // other int.
        const long long v = j.get<long long>();
        if (v < INT32_MIN || v > INT32_MAX) {
            ctx.error = "integer out of range";
            return false;
        }
        value = static_cast<int>(v);
        return true;
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // A whole number written as a float is accepted: 3.0 gives 3, while 3.5 is refused. The
        // magnitude test comes before the cast because converting a double that does not fit an
        // int is undefined.
        if (std::floor(d) == d && std::fabs(d) <= INT32_MAX) {
            value = static_cast<int>(d);
            return true;
        }
    }
    ctx.error = "expected an integer";
    return false;
}

bool FieldTraits<float>::Read(float& value, const json& j, ReadContext& ctx) {
    if (!j.is_number()) {
        ctx.error = "expected a number";
        return false;
    }
    value = j.get<float>();
    return true;
}

bool FieldTraits<double>::Read(double& value, const json& j, ReadContext& ctx) {
    if (!j.is_number()) {
        ctx.error = "expected a number";
        return false;
    }
    value = j.get<double>();
    return true;
}

bool FieldTraits<std::string>::Read(std::string& value, const json& j, ReadContext& ctx) {
    if (!j.is_string()) {
        ctx.error = "expected a string";
        return false;
    }
    value = j.get<std::string>();
    return true;
}

bool FieldTraits<Vector2>::Read(Vector2& value, const json& j, ReadContext& ctx) {
    float f[2];
    std::size_t n = 0;
    if (!ReadFloats(j, f, 2, 2, n, ctx)) return false;
    value = {f[0], f[1]};
    return true;
}

bool FieldTraits<Vector3>::Read(Vector3& value, const json& j, ReadContext& ctx) {
    float f[3];
    std::size_t n = 0;
    if (!ReadFloats(j, f, 3, 3, n, ctx)) return false;
    value = {f[0], f[1], f[2]};
    return true;
}

bool FieldTraits<Vector4>::Read(Vector4& value, const json& j, ReadContext& ctx) {
    float f[4];
    std::size_t n = 0;
    if (!ReadFloats(j, f, 4, 4, n, ctx)) return false;
    value = {f[0], f[1], f[2], f[3]};
    return true;
}

bool FieldTraits<Quaternion>::Read(Quaternion& value, const json& j, ReadContext& ctx) {
    float f[4];
    std::size_t n = 0;
    if (!ReadFloats(j, f, 3, 4, n, ctx)) return false;
    // The element count picks the meaning: three numbers are Euler angles, four are the
    // quaternion's own components, normalised so that content need not supply a unit length.
    value = n == 3 ? Quaternion::Euler(f[0], f[1], f[2]) : Quaternion(f[0], f[1], f[2], f[3]).Normalized();
    return true;
}

bool FieldTraits<Color>::Read(Color& value, const json& j, ReadContext& ctx) {
    // ReadFloats does not touch elements beyond those given, so the preset 1 survives for a
    // three-number colour: [1, 0, 0] gives {1, 0, 0, 1}.
    float f[4] = {0, 0, 0, 1};
    std::size_t n = 0;
    if (!ReadFloats(j, f, 3, 4, n, ctx)) return false;
    value = {f[0], f[1], f[2], f[3]};
    return true;
}

namespace detail {

// Stricter than the int reader: 2.0 is refused here. The range is left to EnumValueInRange, whose
// two ends both count as valid.
bool ReadEnumValue(const json& j, long long& value, ReadContext& ctx) {
    if (!j.is_number_integer()) {
        ctx.error = "expected an integer (enum value)";
        return false;
    }
    value = j.get<long long>();
    return true;
}

bool EnumValueInRange(long long value, long long min, long long max, ReadContext& ctx) {
    if (value >= min && value <= max) return true;
    ctx.error = "value " + std::to_string(value) + " is out of range (" + std::to_string(min) + " to " +
                std::to_string(max) + ")";
    return false;
}

// Both outputs are cleared first, so JSON null succeeds with no object and an empty type; only the
// return value tells that from a failure. The component name is passed on as written, without a
// check that the object has such a component.
bool ReadObjectReference(const json& j, ReadContext& ctx, SceneObject*& object, std::string& componentType) {
    object = nullptr;
    componentType.clear();
    if (j.is_null()) return true;
    // Stays null for a value that is not an object, a missing "object" key and a key that is not a
    // string, so all three share one message.
    const json* target = nullptr;
    if (j.is_object()) {
        auto it = j.find("object"sv);
        if (it != j.end() && it->is_string()) target = &*it;
    }
    if (target == nullptr) {
        ctx.error = R"(expected a reference {"object": "name or path"} or null)";
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        if (key == "object"sv) continue;
        if (key == "component"sv && v.is_string()) {
            componentType = v.get<std::string>();
            continue;
        }
        // Also reached when "component" is present but not a string. Refusing other keys makes a
        // misspelt one an error instead of a reference that silently lacks its component.
        ctx.error = "unexpected key '" + key + "' in a reference";
        return false;
    }
    const std::string& name = target->get_ref<const std::string&>();
    object = ctx.ResolveObject(name);
    if (object == nullptr) {
        ctx.error = "no object '" + name + "' in this file";
        return false;
    }
    return true;
}

// Returns the first component, in the object's order, whose type is or derives from typeName, so
// asking for a base finds a derived one. Components of unregistered types are skipped.
Component* FindComponentByTypeName(const SceneObject& object, std::string_view typeName) {
    const TypeRegistry& registry = TypeRegistry::Instance();
    for (const auto& c : object.components()) {
        const TypeInfo* info = registry.TypeOf(*c);
        if (info != nullptr && info->IsOrDerivesFrom(typeName)) return c.get();
    }
    // Reached only when no listed component matched; the transform has its own accessor.
    if (typeName == "Transform") return &object.transform();
    return nullptr;
}

std::string DescribeObject(const SceneObject& object) {
    return "object '" + object.name() + "'";
}

bool IsJsonArray(const json& j) {
    return j.is_array();
}
bool IsJsonNull(const json& j) {
    return j.is_null();
}
std::size_t JsonArraySize(const json& j) {
    return j.size();
}
// index must be below JsonArraySize(j), as operator[] on a const array does no bounds check. The
// reference points into j.
const json& JsonArrayAt(const json& j, std::size_t index) {
    return j[index];
}

}  // namespace detail

// Null for a type without a base and also for a base name that is not registered, so a walk up the
// chain ends there in both cases.
const TypeInfo* TypeInfo::Base() const {
    return baseName.empty() ? nullptr : TypeRegistry::Instance().Find(baseName);
}

// Searches the type itself before its bases, so a derived field hides a base field of the same
// name. The limit of 32 types ends the walk even if base names form a loop, such as two types
// naming each other.
const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    int depth = 0;
    for (const TypeInfo* t = this; t != nullptr && depth < 32; t = t->Base(), ++depth) {
        for (const FieldInfo& f : t->fields) {
            if (f.name == field) return &f;
        }
    }
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view method) const {
    int depth = 0;
    for (const TypeInfo* t = this; t != nullptr && depth < 32; t = t->Base(), ++depth) {
        for (const MethodInfo& m : t->methods) {
            if (m.name == method) return &m;
        }
    }
    return nullptr;
}

bool TypeInfo::IsOrDerivesFrom(std::string_view typeName) const {
    int depth = 0;
    for (const TypeInfo* t = this; t != nullptr && depth < 32; t = t->Base(), ++depth) {
        if (t->name == typeName) return true;
    }
    return false;
}

TypeRegistry& TypeRegistry::Instance() {
    // Built on the first call, so code that registers types during static initialisation finds it
    // ready whatever the order of the source files.
    static TypeRegistry registry;
    return registry;
}

bool TypeRegistry::Add(const char* name, const std::type_info& type, std::unique_ptr<Component> (*create)(),
                       std::vector<detail::MemberDecl> members) {
    // The first registration stays in force; a second one under the same name is logged and
    // dropped.
    if (byName_.contains(std::string_view(name))) {
        Log::Error("Component type '{}' is reflected twice", name);
        return false;
    }
    TypeInfo info;
    info.name = name;
    info.cppType = &type;
    info.create = create;
    // Sorts the mixed declarations by kind, keeping fields and methods in the order declared. If
    // several bases are given, the last one counts.
    for (auto& m : members) {
        if (auto* f = std::get_if<FieldInfo>(&m)) {
            info.fields.push_back(std::move(*f));
        } else if (auto* me = std::get_if<MethodInfo>(&m)) {
            info.methods.push_back(std::move(*me));
        } else if (auto* b = std::get_if<detail::BaseDecl>(&m)) {
            info.baseName = b->name;
        }
    }
    auto [it, inserted] = byName_.emplace(info.name, std::move(info));
    // Points at the element held in byName_, not at the local info, which has been moved from.
    // This needs a map whose elements stay in place when others are added.
    byType_[std::type_index(type)] = &it->second;
    return inserted;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it != byName_.end() ? &it->second : nullptr;
}

// Matches the exact C++ type only; a derived type that was not registered is not found through its
// base.
const TypeInfo* TypeRegistry::Find(const std::type_info& type) const {
    auto it = byType_.find(std::type_index(type));
    return it != byType_.end() ? it->second : nullptr;
}

std::vector<std::string> TypeRegistry::TypeNames() const {
    std::vector<std::string> names;
    for (const auto& [name, info] : byName_)
        names.push_back(name);
    return names;
}

// An unregistered component type gives the same error as an unknown field. Otherwise access finds
// the member inside the component, and the field's reader converts the value and sets any error.
bool TypeRegistry::SetField(Component& component, std::string_view field, const json& value,
                            ReadContext& ctx) const {
    const TypeInfo* info = TypeOf(component);
    const FieldInfo* f = info != nullptr ? info->FindField(field) : nullptr;
    if (f == nullptr) {
        ctx.error = "unknown field '" + std::string(field) + "'";
        return false;
    }
    return f->read(f->access(component), value, ctx);
}

// False means either that there is no such method or that the call itself returned false;
// HasMethod tells the two apart.
bool TypeRegistry::CallMethod(Component& component, std::string_view method, const MessageArg& arg) const {
    const TypeInfo* info = TypeOf(component);
    const MethodInfo* m = info != nullptr ? info->FindMethod(method) : nullptr;
    return m != nullptr && m->invoke(component, arg);
}

bool TypeRegistry::HasMethod(const Component& component, std::string_view method) const {
    const TypeInfo* info = TypeOf(component);
    return info != nullptr && info->FindMethod(method) != nullptr;
}

// The fields come from the original's type and its bases, and the same accessors are applied to
// both components, so copy must be of that type too. An unregistered type copies nothing.
void TypeRegistry::CopyFields(Component& copy, const Component& original, CloneContext& ctx) const {
    const TypeInfo* info = TypeOf(original);
    int depth = 0;
    for (const TypeInfo* t = info; t != nullptr && depth < 32; t = t->Base(), ++depth) {
        for (const FieldInfo& f : t->fields) {
            // The cast is needed because access takes a mutable component; the original is meant
            // only as the source.
            f.clone(f.access(copy), f.access(const_cast<Component&>(original)), ctx);
        }
    }
}

}  // namespace engine
