#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

// A loaded scene: owns its objects. Also used, hidden, to hold the prototype objects of a template.
class Scene {
public:
    Scene(std::string name, std::string path, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    // Content path of the scene file ("" for a scene made in code).
    const std::string& path() const { return path_; }
    // Index in the build list, -1 for scenes loaded by name only.
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }

    // Root objects in sibling order.
    const std::vector<SceneObject*>& GetRootGameObjects() const { return roots_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    // Every object of the scene at any depth (no particular order).
    std::size_t ObjectCount() const { return objects_.size(); }

    // A new active object at the origin, last among the roots (Awake/OnEnable come with its components).
    SceneObject& CreateObject(std::string name = "New Object");

private:
    friend class Lifecycle;
    friend class SceneObject;
    friend class Transform;
    friend class SceneBuilder;
    friend class SceneManager;
    friend class SceneManagerState;
    friend class Template;
    friend class TemplateCache;

    SceneObject& NewObject(std::string name, bool live);
    // Takes ownership of an object and its subtree from their current store.
    void Adopt(SceneObject& object);
    std::unique_ptr<SceneObject> Release(SceneObject& object);

    std::string name_;
    std::string path_;
    int buildIndex_ = -1;
    bool loaded_ = true;
    std::uint64_t id_ = 0;     // set by the scene manager; lets queued operations find it again
    bool prototypes_ = false;  // holds a template's prototypes: objects report no scene, never go live
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
};

}  // namespace engine
