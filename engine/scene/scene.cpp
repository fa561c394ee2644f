/*
 * Owns the objects of a scene in one array and tracks the parentless ones separately in roots_.
 * NewObject enters an object in both, while Adopt and Release move ownership between stores
 * without touching either root list. An object's store_ and storeIndex_ must match its slot, since
 * Release finds the object by them alone.
 */
#include "engine/scene/scene.h"

#include <utility>

#include "engine/scene/lifecycle.h"
#include "engine/scene/scene_object.h"

namespace engine {

Scene::Scene(std::string name, std::string path, int buildIndex)
    : name_(std::move(name)), path_(std::move(path)), buildIndex_(buildIndex) {}

// Objects still here go without callbacks (unloading goes through Lifecycle first).
Scene::~Scene() {
    roots_.clear();
    // Taking from the back keeps the storeIndex_ of the remaining objects right.
    while (!objects_.empty())
        objects_.pop_back();
}

Scene* SceneObject::scene() const {
    return store_ != nullptr && !store_->prototypes_ ? store_ : nullptr;
}

SceneObject& Scene::NewObject(std::string name, bool live) {
    std::unique_ptr<SceneObject> owned(new SceneObject(std::move(name)));
    SceneObject& object = *owned;
    object.store_ = this;
    object.storeIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    roots_.push_back(&object);
    if (live) Lifecycle::MakeLive(object);
    return object;
}

SceneObject& Scene::CreateObject(std::string name) {
    return NewObject(std::move(name), !prototypes_);
}

void Scene::Adopt(SceneObject& object) {
    Scene* from = object.store_;
    if (from == this) return;
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        // An object without a store, or one its store does not hold, is skipped together with its
        // children.
        std::unique_ptr<SceneObject> owned = from != nullptr ? from->Release(*o) : nullptr;
        if (!owned) continue;
        o->store_ = this;
        o->storeIndex_ = objects_.size();
        objects_.push_back(std::move(owned));
        for (Transform* child : o->transform().Children())
            stack.push_back(&child->gameObject());
    }
}

std::unique_ptr<SceneObject> Scene::Release(SceneObject& object) {
    const std::size_t index = object.storeIndex_;
    if (index >= objects_.size() || objects_[index].get() != &object) return nullptr;
    std::unique_ptr<SceneObject> owned = std::move(objects_[index]);
    // The last object fills the gap, so nothing else shifts: releasing index 1 of 4 moves the
    // object at 3 to 1 and updates its storeIndex_.
    if (index + 1 != objects_.size()) {
        objects_[index] = std::move(objects_.back());
        objects_[index]->storeIndex_ = index;
    }
    objects_.pop_back();
    object.store_ = nullptr;
    return owned;
}

}  // namespace engine
