#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/message.h"
#include "engine/scene/transform.h"

namespace engine {

class Scene;
struct TypeInfo;

// A named thing in a scene: a transform plus components. Created through Scene::CreateObject,
// engine::CreateObject, Instantiate or the scene loader; owned by its scene.
class SceneObject final : public Object {
public:
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    // Logs an error and keeps the old tag when the project's tag list does not hold tag.
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    // Layer 0..31.
    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activating runs Awake (first time) and OnEnable on the hierarchy below; deactivating runs OnDisable and
    // stops the routines of its behaviours.
    void SetActive(bool active);

    Transform& transform() const { return *transform_; }
    // Null only for template prototypes, which live outside every scene.
    Scene* scene() const;

    // Adds a component (Awake/OnEnable at once when the object is active). A type derived from Transform
    // replaces the object's transform, keeping its pose, parent and children.
    template <class T>
    T& AddComponent();
    // By registered type name; null (and an error line) for an unknown or abstract type.
    Component* AddComponent(std::string_view typeName);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;
    // By registered type name (this type or one derived from it).
    Component* GetComponent(std::string_view typeName) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the reflected method `method` on every component of this object that has it. Returns whether
    // any component received it; logs an error when none did and requireReceiver is set.
    bool SendMessage(std::string_view method, const MessageArg& arg = {}, bool requireReceiver = false);
    // The same on this object and then each ancestor.
    bool SendMessageUpwards(std::string_view method, const MessageArg& arg = {},
                            bool requireReceiver = false);
    // The same on this object and every active descendant.
    bool BroadcastMessage(std::string_view method, const MessageArg& arg = {}, bool requireReceiver = false);

    // False for template prototypes and objects still being built by the loader (no lifecycle yet).
    bool IsLive() const { return live_; }

private:
    friend class Lifecycle;
    friend class Scene;
    friend class Transform;
    friend class SceneBuilder;

    explicit SceneObject(std::string name);
    Component& Attach(std::unique_ptr<Component> component);
    // Makes a component of a registered concrete type and attaches it (a Transform type replaces the
    // transform).
    Component* CreateComponent(const TypeInfo& type);
    void ReplaceTransform(std::unique_ptr<Transform> replacement);
    void FindInChildren(bool (*match)(Component*), bool includeInactive, bool firstOnly,
                        std::vector<Component*>& out) const;

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool live_ = false;
    Scene* store_ = nullptr;      // the scene (or template prototype store) that owns this object
    std::size_t storeIndex_ = 0;  // position in the store's object list
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

// dynamic_cast<T*>(c), remembered per dynamic type of c. Component lookups run per object per frame, and
// a dynamic_cast that fails walks the type's bases comparing type names every time. Each T keeps a small
// two-way table of type -> outcome (a miss only costs a fresh dynamic_cast); a slot is one word, the
// type's address with the outcome in its low bits, so threads may share the table. Where the static
// downcast gives the same pointer it replaces the dynamic one.
template <class T>
T* ComponentCast(Component* c) {
    if (c == nullptr) return nullptr;
    enum : std::uintptr_t { kNot = 1, kStatic = 2, kDynamic = 3, kOutcome = 3 };
    static_assert(alignof(std::type_info) > kOutcome);
    constexpr int kSetBits = 7;
    static std::atomic<std::uintptr_t> slots[2u << kSetBits];
    // Bound first: GCC 12 takes typeid straight inside reinterpret_cast as the static type.
    const std::type_info& info = typeid(*c);
    const auto type = reinterpret_cast<std::uintptr_t>(&info);
    std::atomic<std::uintptr_t>* set =
        &slots[2 * ((static_cast<std::uint64_t>(type) * 0x9E3779B97F4A7C15ull) >> (64 - kSetBits))];
    constexpr bool kCanDowncast = requires(Component * p) {
        static_cast<T*>(p);
    };
    std::uintptr_t known = set[0].load(std::memory_order_relaxed);
    if ((known & ~std::uintptr_t{kOutcome}) != type) known = set[1].load(std::memory_order_relaxed);
    if ((known & ~std::uintptr_t{kOutcome}) != type) {
        T* cast = dynamic_cast<T*>(c);
        std::uintptr_t outcome = cast == nullptr ? kNot : kDynamic;
        if constexpr (kCanDowncast) {
            if (cast != nullptr && cast == static_cast<T*>(c)) outcome = kStatic;
        }
        set[1].store(set[0].load(std::memory_order_relaxed), std::memory_order_relaxed);
        set[0].store(type | outcome, std::memory_order_relaxed);
        return cast;
    }
    const std::uintptr_t outcome = known & kOutcome;
    if (outcome == kNot) return nullptr;
    if constexpr (kCanDowncast) {
        if (outcome == kStatic) return static_cast<T*>(c);
    }
    return dynamic_cast<T*>(c);
}

namespace detail {
// Set while a component is being constructed by AddComponent, so that its constructor can reach it.
SceneObject*& ConstructingOwner();

// A component of type T, made knowing its type (a behaviour learns which frame passes it needs).
template <class T>
std::unique_ptr<T> MakeComponent() {
    auto component = std::make_unique<T>();
    if constexpr (requires { T::KnowFramePasses(*component); }) T::KnowFramePasses(*component);
    return component;
}

template <class T>
bool IsA(Component* c) {
    return ComponentCast<T>(c) != nullptr;
}
}  // namespace detail

template <class T>
T& SceneObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    static_assert(!std::is_same_v<T, Transform>, "every object already has a Transform");
    SceneObject*& constructing = detail::ConstructingOwner();
    SceneObject* const previous = constructing;
    constructing = this;
    auto component = detail::MakeComponent<T>();
    constructing = previous;
    T& ref = *component;
    if constexpr (std::is_base_of_v<Transform, T>) {
        ReplaceTransform(std::move(component));
    } else {
        Attach(std::move(component));
    }
    return ref;
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components_) {
        if (auto* t = ComponentCast<T>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<Component*> found;
    FindInChildren(&detail::IsA<T>, includeInactive, true, found);
    return found.empty() ? nullptr : dynamic_cast<T*>(found.front());
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<Component*> found;
    FindInChildren(&detail::IsA<T>, includeInactive, false, found);
    std::vector<T*> out;
    out.reserve(found.size());
    for (Component* c : found)
        out.push_back(dynamic_cast<T*>(c));
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = transform_; t != nullptr; t = t->Parent()) {
        const SceneObject& o = t->gameObject();
        if (!includeInactive && !o.activeInHierarchy()) continue;
        if (T* c = o.GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInParent(bool includeInactive) const {
    std::vector<T*> out;
    for (const Transform* t = transform_; t != nullptr; t = t->Parent()) {
        const SceneObject& o = t->gameObject();
        if (!includeInactive && !o.activeInHierarchy()) continue;
        for (T* c : o.GetComponents<T>())
            out.push_back(c);
    }
    return out;
}

inline Transform& Component::transform() const {
    return owner_->transform();
}
template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return owner_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return owner_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return owner_->GetComponentInParent<T>(includeInactive);
}

}  // namespace engine
