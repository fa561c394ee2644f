#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/object_base.h"
#include "engine/scene/reflect_access.h"

namespace engine {

class SceneObject;
class Transform;

// Something attached to a scene object. Engine components that are not behaviours (colliders,
// renderers, audio sources...) register with their subsystem through the OnComponent* hooks.
// gameObject() is valid from the constructor on when the component is made by AddComponent.
class Component : public Object {
public:
    ~Component() override;

    SceneObject& gameObject() const { return *owner_; }
    // Inline, defined with SceneObject: it runs for every body and collider in every physics step.
    inline Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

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

    // Registered type name ("" for a type that was never reflected).
    std::string_view TypeName() const;

protected:
    Component();

    // The object became active in the hierarchy (also right after creation on an active object).
    virtual void OnComponentEnable() {}
    // The object stopped being active in the hierarchy, or the component is about to be destroyed.
    virtual void OnComponentDisable() {}
    // Called once, just before the component is deleted (after OnComponentDisable if it was enabled).
    virtual void OnComponentDestroy() {}
    // The object's layer changed.
    virtual void OnLayerChanged() {}
    // This transform or an ancestor got a new parent.
    virtual void OnTransformParentChanged() {}

private:
    friend class Lifecycle;
    friend class SceneObject;
    friend class Transform;
    SceneObject* owner_ = nullptr;
    bool componentEnabled_ = false;  // OnComponentEnable delivered without a matching disable
};

}  // namespace engine
