#pragma once

#include <string>
#include <utility>

#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/text.h"

// Switches over authored references that a scene may leave unset: each does nothing for a missing one.
namespace widgets {

inline void Show(engine::SceneObject* object, bool on) {
    if (object != nullptr) object->SetActive(on);
}
inline void Show(const engine::Ref<engine::SceneObject>& object, bool on) {
    Show(object.Get(), on);
}
// The object a component sits on.
template <class T>
void ShowObjectOf(const engine::Ref<T>& component, bool on) {
    if (T* c = component.Get()) Show(&c->gameObject(), on);
}
// A text widget with its parent object (the label's plate).
inline void ShowWithParent(const engine::Ref<engine::Text>& widget, bool on) {
    engine::Text* t = widget.Get();
    if (t == nullptr) return;
    t->gameObject().SetActive(on);
    if (engine::Transform* parent = t->transform().Parent()) parent->gameObject().SetActive(on);
}
inline void SetText(const engine::Ref<engine::Text>& widget, std::string value) {
    if (engine::Text* t = widget.Get()) t->text = std::move(value);
}

}  // namespace widgets
