/*
 * Builds scene objects from components and passes messages between them by method name. An object
 * owns its components, with the transform in slot 0 from construction on, and the transforms link
 * objects into the hierarchy that searches and messages walk. New components go through Attach or
 * ReplaceTransform, which set the owner before Lifecycle is told. Callbacks may change objects
 * during a walk, so the message code uses index loops and lists of Ref taken beforehand.
 */
#include "engine/scene/scene_object.h"

#include "engine/base/log.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/engine.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene.h"

namespace engine {

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {
    SceneObject*& constructing = detail::ConstructingOwner();
    // The earlier value is saved and put back because constructions can nest: a component's
    // constructor may itself create another object.
    SceneObject* const previous = constructing;
    constructing = this;
    auto t = std::make_unique<Transform>();
    constructing = previous;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

SceneObject::~SceneObject() {
    // Removing from the back destroys the transform in slot 0 last, so the other components go
    // while it still exists.
    while (!components_.empty())
        components_.pop_back();
}

void SceneObject::SetTag(std::string tag) {
    const Engine* engine = Engine::Current();
    // With no engine running or an empty tag list, any tag is accepted.
    if (engine != nullptr && !engine->Settings().tags.empty() && !engine->Settings().HasTag(tag)) {
        Log::Error("Tag '{}' is not defined in the project settings (object '{}')", tag, name_);
        return;
    }
    tag_ = std::move(tag);
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer >= 32) {
        Log::Error("Layer {} is out of range 0..31 (object '{}')", layer, name_);
        return;
    }
    if (layer == layer_) return;
    layer_ = layer;
    // The new layer is stored before the calls, so components read the new value. The index loop
    // allows for a component being added by one of them.
    for (std::size_t i = 0; i < components_.size(); ++i)
        components_[i]->OnLayerChanged();
}

void SceneObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    activeSelf_ = active;
    // An object that is not live yet just records the flag; no lifecycle calls are made for it
    // here.
    if (live_) Lifecycle::RefreshActivation(*this);
}

// ref stays valid after the move, since only the pointer goes into the vector and not the
// component.
Component& SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& ref = *component;
    ref.owner_ = this;
    components_.push_back(std::move(component));
    Lifecycle::Attached(ref);
    return ref;
}

// Puts a new transform in the old one's place: pose, parent and children are taken over first,
// then the links pointing at the old one are redirected. Only after that is the old transform
// destroyed, when slot 0 is overwritten.
void SceneObject::ReplaceTransform(std::unique_ptr<Transform> replacement) {
    Transform* old = transform_;
    replacement->owner_ = this;
    replacement->CopyPoseFrom(*old);
    replacement->parent_ = old->parent_;
    replacement->children_ = std::move(old->children_);
    old->children_.clear();
    for (Transform* child : replacement->children_)
        child->parent_ = replacement.get();
    if (Transform* parent = replacement->parent_) {
        // The entry is replaced where it stands, so sibling order is kept: [A, old, B] becomes [A,
        // new, B].
        for (Transform*& sibling : parent->children_) {
            if (sibling == old) sibling = replacement.get();
        }
    }
    old->parent_ = nullptr;
    transform_ = replacement.get();
    Transform& ref = *replacement;
    components_[0] = std::move(replacement);
    ref.MarkDirty();
    Lifecycle::Attached(ref);
}

Component* SceneObject::AddComponent(std::string_view typeName) {
    const TypeInfo* info = TypeRegistry::Instance().Find(typeName);
    if (info == nullptr || info->create == nullptr) {
        Log::Error("Cannot add component '{}' to '{}': {}", typeName, name_,
                   info == nullptr ? "unknown type" : "abstract type");
        return nullptr;
    }
    return CreateComponent(*info);
}

Component* SceneObject::CreateComponent(const TypeInfo& info) {
    if (info.create == nullptr) return nullptr;
    SceneObject*& constructing = detail::ConstructingOwner();
    SceneObject* const previous = constructing;
    constructing = this;
    std::unique_ptr<Component> c = info.create();
    constructing = previous;
    if (auto* t = ComponentCast<Transform>(c.get())) {
        // Ownership passes from c to owned, which has the derived type that ReplaceTransform
        // takes. t still points to the same component afterwards, now held in slot 0.
        c.release();
        std::unique_ptr<Transform> owned(t);
        ReplaceTransform(std::move(owned));
        return t;
    }
    return &Attach(std::move(c));
}

Component* SceneObject::GetComponent(std::string_view typeName) const {
    return detail::FindComponentByTypeName(*this, typeName);
}

// Searches depth first, the object itself before its children. An inactive object ends the search
// of its whole branch unless includeInactive is set. With firstOnly, out must be empty on entry,
// because a non-empty out is the sign to stop.
void SceneObject::FindInChildren(bool (*match)(Component*), bool includeInactive, bool firstOnly,
                                 std::vector<Component*>& out) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
        if (match(c.get())) {
            out.push_back(c.get());
            if (firstOnly) return;
        }
    }
    for (const Transform* child : transform_->Children()) {
        child->gameObject().FindInChildren(match, includeInactive, firstOnly, out);
        if (firstOnly && !out.empty()) return;
    }
}

namespace {

bool SendTo(SceneObject& object, std::string_view method, const MessageArg& arg) {
    const TypeRegistry& registry = TypeRegistry::Instance();
    bool received = false;
    // Index loop: a receiver may add components.
    for (std::size_t i = 0; i < object.components().size(); ++i) {
        Component& c = *object.components()[i];
        const TypeInfo* info = registry.TypeOf(c);
        const MethodInfo* m = info != nullptr ? info->FindMethod(method) : nullptr;
        if (m == nullptr) continue;
        received = true;
        // Starts as true so that the error below appears only when invoke itself returned false. A
        // method whose argument did not fit still counts as a receiver.
        bool fitted = true;
        Lifecycle::Guard(c, method, [&] { fitted = m->invoke(c, arg); });
        if (!fitted) {
            Log::Error("Message '{}' to '{}': the argument does not fit the method's parameter", method,
                       object.name());
        }
    }
    return received;
}

void ReportNoReceiver(const SceneObject& object, std::string_view method, bool received, bool required) {
    if (!received && required) Log::Error("Message '{}' to '{}' has no receiver", method, object.name());
}

void Broadcast(SceneObject& object, std::string_view method, const MessageArg& arg, bool& received) {
    if (!object.activeInHierarchy()) return;
    // SendTo stands on the left so that it runs even when received is already true; the other way
    // round, || would skip it.
    received = SendTo(object, method, arg) || received;
    // The list is taken after this object's own methods ran, so children they added are included.
    // The Ref is tested before use because a message to one child may destroy another.
    std::vector<Ref<SceneObject>> children;
    for (Transform* child : object.transform().Children())
        children.emplace_back(&child->gameObject());
    for (const auto& child : children) {
        if (child) Broadcast(*child.Get(), method, arg, received);
    }
}

}  // namespace

// Does not look at the active state, unlike BroadcastMessage, which reaches nobody when started on
// an inactive object.
bool SceneObject::SendMessage(std::string_view method, const MessageArg& arg, bool requireReceiver) {
    const bool received = SendTo(*this, method, arg);
    ReportNoReceiver(*this, method, received, requireReceiver);
    return received;
}

bool SceneObject::SendMessageUpwards(std::string_view method, const MessageArg& arg, bool requireReceiver) {
    bool received = false;
    // The chain up to the root is fixed before the first call, so a method that changes the parent
    // does not alter who gets the message. Inactive ancestors are included.
    std::vector<Ref<SceneObject>> chain;
    for (Transform* t = transform_; t != nullptr; t = t->Parent())
        chain.emplace_back(&t->gameObject());
    for (const auto& o : chain) {
        if (o) received = SendTo(*o.Get(), method, arg) || received;
    }
    ReportNoReceiver(*this, method, received, requireReceiver);
    return received;
}

bool SceneObject::BroadcastMessage(std::string_view method, const MessageArg& arg, bool requireReceiver) {
    bool received = false;
    Broadcast(*this, method, arg, received);
    ReportNoReceiver(*this, method, received, requireReceiver);
    return received;
}

}  // namespace engine
