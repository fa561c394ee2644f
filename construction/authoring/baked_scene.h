#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/quaternion.h"
#include "engine/base/vector3.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"

class GameData;
namespace engine {
class Component;
class Engine;
class Material;
class Mesh;
}  // namespace engine

// A level scene opened for the authoring tools: the file's JSON, in its own key order, beside the same
// scene loaded headless (with physics, the level path and the runtime builders done), each authored object
// paired with its live copy. A tool works on the live objects, then writes what it changed back into the
// JSON: tool-made objects become entries, their meshes mesh files (the renderer's JSON form) that the
// entries name by content path. Everything else of the file stays as it was, byte for byte where the file
// was written the way this writer writes (nlohmann's one-space indent, which is Python's json.dump(indent=1)).
//
// Output is deterministic: numbers are rounded (4 decimals, 6 for rotations) and files are named by the
// tool-given stem and a count.
class BakedScene {
public:
    using Json = nlohmann::ordered_json;

    struct Options {
        std::string contentDir;  // where the scene's assets (templates, materials, meshes) are read
        std::string scenePath;   // the scene file
        std::string meshDir;     // content path of the baked meshes; empty: meshes/levels/<scene name>
        int maxLoadFrames = 600;  // frames the runtime builders get to report themselves created
    };

    static std::unique_ptr<BakedScene> Open(const Options& options, std::string& error);
    ~BakedScene();
    BakedScene(const BakedScene&) = delete;
    BakedScene& operator=(const BakedScene&) = delete;

    const std::string& SceneName() const { return sceneName_; }
    const std::string& MeshDir() const { return meshDir_; }
    Json& Document() { return document_; }

    // The authored object at a path of names from a root ("Level/Cave"), or null.
    engine::SceneObject* FindAuthored(std::string_view path) const;
    // "Level/Cave" for an authored object.
    std::string PathOf(const engine::SceneObject& object) const;
    // The entry of an authored object (null for one made at load or by a tool, or built from a template).
    Json* EntryOf(const engine::SceneObject& object);
    // The entry of a component: the first of its type on its object's entry (null when not authored).
    Json* ComponentEntryOf(const engine::Component& component);
    // Every authored object, in file order (depth first).
    std::vector<engine::SceneObject*> AuthoredObjects() const;
    template <class T>
    std::vector<T*> AuthoredComponents() const {
        std::vector<T*> out;
        for (engine::SceneObject* o : AuthoredObjects())
            if (T* c = o->GetComponent<T>()) out.push_back(c);
        return out;
    }

    // How a tool-made object's parts are written: the JSON form of a material (copied from the authored
    // field it came from), a copy of a template, and components other than renderers and colliders.
    void NoteMaterial(const engine::Material* material, const Json& form);
    void NotePlacement(const engine::SceneObject& copy, std::string templatePath);
    using ComponentWriter = std::function<std::optional<Json>(const engine::Component&)>;
    void SetComponentWriter(ComponentWriter writer) { componentWriter_ = std::move(writer); }

    // Makes the entry's children match the authored object's live children: authored children keep their
    // entries, tool-made ones are written anew (meshes into files named stem_N.json), entries of children
    // that are gone are dropped (with the baked mesh files they named). False with a reason for a part that
    // cannot be written.
    bool SyncChildren(const engine::SceneObject& object, const std::string& stem, std::string& error);
    // The entry of a tool-made object.
    std::optional<Json> Serialize(const engine::SceneObject& object, const std::string& stem, std::string& error);

    // Rounded forms for entries.
    static Json Number(float value, int decimals = 4);
    static Json Vector(engine::Vector3 v, int decimals = 4);
    static Json Rotation(engine::Quaternion q);

    // The scene as it will be written, and the mesh files (content path -> text).
    std::string SceneText() const;
    const std::map<std::string, std::string>& MeshFiles() const { return meshFiles_; }
    // Baked mesh files that entries no longer name.
    std::set<std::string> DroppedMeshFiles() const;
    // Writes the mesh files under writeRoot (the content folder, or another root for a trial run), removes
    // dropped ones there, then the scene to sceneOut; each file is written whole or not at all.
    bool Write(const std::string& sceneOut, const std::string& writeRoot, std::string& error) const;

    // The text of a mesh file.
    static std::string MeshText(const engine::Mesh& mesh);

private:
    struct Mapped {
        engine::Ref<engine::SceneObject> object;
        std::string pointer;  // JSON pointer of the entry
    };

    BakedScene() = default;
    bool MapChildren(engine::SceneObject& live, const std::string& pointer, std::string& error);
    bool MapEntry(engine::SceneObject& live, const std::string& pointer, std::string& error);
    const Mapped* Find(const engine::SceneObject& object) const;
    std::string NextMeshPath(const std::string& stem);
    std::optional<Json> ComponentEntry(const engine::Component& component, const std::string& stem,
                                       std::string& error);
    void CollectMeshPaths(const Json& entry, std::set<std::string>& out) const;

    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<GameData> gameData_;
    std::string sceneName_;
    std::string meshDir_;
    Json document_;
    std::map<const engine::SceneObject*, Mapped> mapped_;
    std::vector<engine::Ref<engine::SceneObject>> order_;  // authored objects in file order
    std::map<const engine::Material*, Json> materials_;
    std::map<const engine::SceneObject*, std::pair<engine::Ref<engine::SceneObject>, std::string>> placements_;
    std::map<const engine::Mesh*, std::string> meshPaths_;
    std::map<std::string, int> stemCounts_;
    std::map<std::string, std::string> meshFiles_;
    std::set<std::string> droppedMeshes_;
    ComponentWriter componentWriter_;
};
