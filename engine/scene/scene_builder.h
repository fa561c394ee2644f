#pragma once

// Engine-internal: builds objects from scene and template JSON, and copies hierarchies for Instantiate.
// Objects come out not live; the caller makes them live (Awake/OnEnable) once everything is in place.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/json_reader.h"
#include "engine/scene/ref.h"

namespace engine {

class Component;
class Engine;
class Scene;
class SceneObject;
class Transform;

class SceneBuilder {
public:
    // Deepest object hierarchy a file may build, counting a root as level 1; deeper children are skipped
    // with an error. Keeps the recursive walks over a hierarchy within the stack.
    static constexpr int kMaxObjectDepth = 128;

    // file names the source in log lines (its content path).
    SceneBuilder(Engine& engine, std::string file);
    ~SceneBuilder();

    // Builds {"objects": [...]} into store. False (nothing built) when the document has no object list.
    bool BuildScene(const nlohmann::json& document, Scene& store);
    // Builds a template document (one object, or {"objects": [one]}) into store; null when unusable.
    SceneObject* BuildTemplate(const nlohmann::json& document, Scene& store);

    // Copies original and its children into store under parent (not live); reflected fields are copied
    // with references into the copy remapped to the copies.
    static SceneObject& Clone(const SceneObject& original, Scene& store, Transform* parent);

private:
    struct Scope;
    struct PendingFields;
    struct CloneState;

    static SceneObject& CloneObject(const SceneObject& original, Scene& store, Transform* parent,
                                    CloneState& state);
    // Puts a just-made root object under parent (both not live, same store).
    static void Link(SceneObject& object, Transform* parent);

    // depth: the level the new object gets (1 for a root).
    SceneObject* BuildObject(const nlohmann::json& entry, Scene& store, Transform* parent, Scope& scope,
                             int depth);
    SceneObject* PlaceTemplate(const nlohmann::json& entry, Scene& store, Transform* parent, Scope& scope,
                               int depth);
    void BuildChildren(const nlohmann::json& children, Scene& store, SceneObject& parent, Scope& scope,
                       int parentDepth);
    void ApplyProperties(SceneObject& object, const nlohmann::json& entry, Scope& scope, bool placement);
    void AddComponents(SceneObject& object, const nlohmann::json& list, Scope& scope, bool overrideExisting);
    void ApplyPendingFields();
    std::string Where(const SceneObject& object) const;

    Engine& engine_;
    std::string file_;
    std::vector<std::unique_ptr<Scope>> scopes_;
    std::vector<PendingFields> pending_;
    bool depthReported_ = false;
};

}  // namespace engine
