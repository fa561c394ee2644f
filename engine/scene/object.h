#pragma once

// The static facade over objects of the running engine: creating, copying, destroying and finding them.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/base/quaternion.h"
#include "engine/base/vector3.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/template.h"

namespace engine {

class Scene;

// A new active object at the origin, a root of the active scene (or of scene).
SceneObject& CreateObject(std::string name = "New Object", Scene* scene = nullptr);

// Copies of a template or of an existing object (with its children): reflected fields are copied and
// references into the copied hierarchy point at the copies. The copy's root is named "<name>(Clone)".
// Awake/OnEnable run before Instantiate returns; Start before the copy's first Update. Without a parent the
// copy is a root of the active scene.
SceneObject& Instantiate(const Template& original, Transform* parent = nullptr,
                         bool worldPositionStays = false);
SceneObject& Instantiate(const Template& original, Vector3 position, Quaternion rotation,
                         Transform* parent = nullptr);
SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr,
                         bool worldPositionStays = false);
SceneObject& Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                         Transform* parent = nullptr);
// Copies the component's object and returns the matching component of the copy.
template <class T, class = std::enable_if_t<std::is_base_of_v<Component, T>>>
T& Instantiate(const T& original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

// The template at a content path, loaded once per engine; null (with a log line) when it fails.
const Template* LoadTemplate(std::string_view path);

// Destroys an object (with its children) or a component at the end of the frame, or once delay seconds of
// scaled time have passed. Null is ignored; a Transform cannot be destroyed on its own.
void Destroy(Object* target, float delay = 0.0f);
inline void Destroy(Object& target, float delay = 0.0f) {
    Destroy(&target, delay);
}
// At once: OnDisable and OnDestroy run before this returns.
void DestroyImmediate(Object* target);
inline void DestroyImmediate(Object& target) {
    DestroyImmediate(&target);
}
// Keeps the object's root alive across scene loads.
void DontDestroyOnLoad(SceneObject& object);
inline void DontDestroyOnLoad(Component& component) {
    DontDestroyOnLoad(component.gameObject());
}

// Visits the components of every loaded scene in hierarchy order (scenes in load order, roots in sibling
// order, depth first); stops when visit returns true.
void ForEachComponent(bool includeInactive, const std::function<bool(Component&)>& visit);

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    ForEachComponent(includeInactive, [&](Component& c) {
        found = dynamic_cast<T*>(&c);
        return found != nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    ForEachComponent(includeInactive, [&](Component& c) {
        if (auto* t = dynamic_cast<T*>(&c)) out.push_back(t);
        return false;
    });
    return out;
}

// The first active object with the tag, or null.
SceneObject* FindWithTag(std::string_view tag);
std::vector<SceneObject*> FindGameObjectsWithTag(std::string_view tag);
// The first active object with the name, or with the path "Root/Child" ("/Root/Child" for roots only).
SceneObject* Find(std::string_view nameOrPath);

namespace detail {
int ComponentIndex(const Component& component);
}

template <class T, class>
T& Instantiate(const T& original, Vector3 position, Quaternion rotation, Transform* parent) {
    SceneObject& copy = Instantiate(original.gameObject(), position, rotation, parent);
    const auto& list = copy.components();
    const auto index = static_cast<std::size_t>(detail::ComponentIndex(original));
    T* match = index < list.size() ? dynamic_cast<T*>(list[index].get()) : nullptr;
    if (match == nullptr) match = copy.GetComponent<T>();  // an unreflected component before it was left out
    if (match == nullptr) throw std::logic_error("Instantiate: the component's type is not reflected");
    return *match;
}

}  // namespace engine
