/*
 * Holds a level scene twice, as its JSON document and as live objects in a running engine, and
 * saves edits made to the live side back into the document. Open loads both and pairs each file
 * entry with its live object by position, storing the pair as a JSON pointer. SyncChildren then
 * rewrites one object's children, serializing the new ones and queuing their meshes in memory.
 * Materials and template copies must be noted before that, since their authored form cannot be
 * read off the live objects. Mesh and scene files reach the disk only in Write.
 */
#include "construction/authoring/baked_scene.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/catalogues/game_data.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_system.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "level/icreatable.h"

namespace fs = std::filesystem;
using Json = BakedScene::Json;
using engine::Vector3;

namespace {

// Loading steps the engine by this fixed time however long a frame really takes, so 600 frames are
// 10 s of game time on any machine.
constexpr float kFrameTime = 1.0f / 60.0f;

bool ReadText(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return static_cast<bool>(in) || in.eof();
}

// Writes the whole file beside its place, then renames it there: a failed write leaves the old file.
bool WriteWhole(const fs::path& path, const std::string& text, std::string& error) {
    // An error here is not checked on its own: if the folder is missing, opening the temporary
    // file fails and is reported below.
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    const fs::path temporary = path.string() + ".tmp";
    {
        // The inner scope closes the stream before the rename, which some platforms refuse for a
        // file that is still open.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Buffered bytes must go out before the test, or a full disk would show only on closing,
        // after the check. A failed open is caught by the same test.
        out.flush();
        if (!out) {
            error = "cannot write " + temporary.string();
            fs::remove(temporary, ec);
            return false;
        }
    }
    fs::rename(temporary, path, ec);
    if (ec) {
        error = "cannot replace " + path.string() + ": " + ec.message();
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

// Scales, rounds half away from zero and scales back: 1.23456 to 4 decimals is 1.2346. A tiny
// negative such as -0.00001 rounds to -0.0, which equals 0.0 and is replaced by it.
double Rounded(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double r = std::round(value * scale) / scale;
    return r == 0.0 ? 0.0 : r;  // no "-0.0"
}

// True when no live ICreatable still reports itself unfinished. Components without that interface
// do not count, so a scene with no builders is done at once.
bool AllCreated() {
    bool all = true;
    engine::ForEachComponent(false, [&all](engine::Component& c) {
        if (const auto* creatable = dynamic_cast<const ICreatable*>(&c); creatable && !creatable->IsCreated()) {
            all = false;
            return true;
        }
        return false;
    });
    return all;
}

// An entry with no name, or one that is not a string, is taken as "New Object"; MapEntry compares
// this with the live object's name.
std::string EntryName(const Json& entry) {
    auto it = entry.find("name");
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string("New Object");
}

// Writes the numbers straight into the text, as in [1.0,0.5,0.0], so a whole vector stays on one
// line where an indented JSON dump would give each number its own.
void AppendVector(std::string& out, std::initializer_list<float> values) {
    out += '[';
    bool first = true;
    for (float v : values) {
        if (!first) out += ',';
        first = false;
        out += BakedScene::Number(v).dump();
    }
    out += ']';
}

}  // namespace

BakedScene::~BakedScene() {
    // The live scene goes before the catalogue its builders read.
    mapped_.clear();
    engine_.reset();
    gameData_.reset();
}

// On any failure this returns null with error filled in, and the half-built scene is torn down by
// its destructor. The document and paths are checked before the engine starts, so a bad file costs
// no load.
std::unique_ptr<BakedScene> BakedScene::Open(const Options& options, std::string& error) {
    std::unique_ptr<BakedScene> scene(new BakedScene());
    std::error_code ec;
    const fs::path content = fs::absolute(options.contentDir, ec);
    const fs::path file = fs::absolute(options.scenePath, ec);
    if (!fs::is_directory(content / "", ec) || !fs::is_regular_file(content / "project.json", ec)) {
        error = "no content folder (with project.json) at " + options.contentDir;
        return nullptr;
    }
    std::string text;
    if (!fs::is_regular_file(file, ec) || !ReadText(file, text)) {
        error = "cannot read the scene " + options.scenePath;
        return nullptr;
    }
    // Parsing without exceptions: bad text gives a discarded value, which is tested next.
    scene->document_ = Json::parse(text, nullptr, false);
    if (scene->document_.is_discarded()) {
        error = options.scenePath + " is not valid JSON";
        return nullptr;
    }
    if (!scene->document_.is_object() || !scene->document_.contains("objects") ||
        !scene->document_["objects"].is_array()) {
        error = options.scenePath + " is no scene: it needs an \"objects\" array";
        return nullptr;
    }
    // The stem is both the name the engine loads the scene by and the last part of the default
    // mesh folder: a file bumps.json gives "bumps" and meshes/levels/bumps.
    scene->sceneName_ = file.stem().string();
    if (file.extension() != ".json" || scene->sceneName_.empty() || scene->sceneName_.front() == '.') {
        error = "a scene file is named NAME.json";
        return nullptr;
    }
    scene->meshDir_ = options.meshDir.empty() ? "meshes/levels/" + scene->sceneName_ : options.meshDir;
    // Paths are later built and matched as the folder plus "/", so a trailing slash would give
    // "meshes/a//ramp_0.json". A folder of slashes alone ends up empty and is refused below.
    while (!scene->meshDir_.empty() && scene->meshDir_.back() == '/')
        scene->meshDir_.pop_back();
    const fs::path meshDir(scene->meshDir_);
    // Write both creates and deletes files under this folder, so it has to be relative and may not
    // climb out with "..".
    if (scene->meshDir_.empty() || meshDir.is_absolute() ||
        std::any_of(meshDir.begin(), meshDir.end(), [](const fs::path& p) { return p == ".."; })) {
        error = "the mesh folder must be a path inside the content folder";
        return nullptr;
    }

    engine::EngineConfig config;
    config.contentDir = content.string();
    std::optional<engine::ProjectSettings> settings = engine::ProjectSettings::LoadFile((content / "project.json").string());
    if (!settings) {
        error = "cannot read " + (content / "project.json").string();
        return nullptr;
    }
    config.settings = *settings;
    // The scene is loaded by name from its own folder, wherever that lies.
    config.settings.levelSceneFolder = fs::relative(file.parent_path(), content, ec).generic_string();
    scene->engine_ = std::make_unique<engine::Engine>(config);
    engine::PhysicsSystem::Get(*scene->engine_);
    // The catalogue must exist before the scene loads, because the builders that run during
    // loading read it.
    scene->gameData_ = std::make_unique<GameData>();
    if (!engine::SceneManager::LoadScene(scene->sceneName_)) {
        error = "the engine could not load " + options.scenePath;
        return nullptr;
    }
    int frame = 0;
    // At least one frame runs before the first check. The counter rises only while something is
    // unfinished: with maxLoadFrames 3, three frames run at most.
    do {
        scene->engine_->Frame(kFrameTime);
    } while (!AllCreated() && ++frame < options.maxLoadFrames);
    if (!AllCreated()) {
        error = "the scene's builders did not finish within " + std::to_string(options.maxLoadFrames) + " frames";
        return nullptr;
    }
    engine::Scene* live = engine::SceneManager::GetSceneByName(scene->sceneName_);
    if (live == nullptr) {
        error = "the loaded scene is missing";
        return nullptr;
    }
    const Json& objects = scene->document_["objects"];
    const std::vector<engine::SceneObject*>& roots = live->GetRootGameObjects();
    // More live roots than entries are accepted, as running code may add some; fewer would leave
    // an entry without an object. The pairing below relies on the file's roots coming first and in
    // file order.
    if (roots.size() < objects.size()) {
        error = "the loaded scene has fewer root objects than its file";
        return nullptr;
    }
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (!scene->MapEntry(*roots[i], "/objects/" + std::to_string(i), error)) return nullptr;
    }
    return scene;
}

// Pairs one live object with the entry at pointer, then its children through MapChildren. Pairing
// goes by position, so the name check is what catches a live tree that has slipped out of step
// with the file.
bool BakedScene::MapEntry(engine::SceneObject& live, const std::string& pointer, std::string& error) {
    const Json& entry = document_.at(Json::json_pointer(pointer));
    if (!entry.is_object()) {
        error = "an object entry at " + pointer + " is not an object";
        return false;
    }
    // A placement takes its name from its template, so there is no name in the entry to compare.
    const bool placement = entry.contains("template");
    if (!placement && EntryName(entry) != live.name()) {
        error = "the loaded object '" + live.name() + "' does not match its entry at " + pointer;
        return false;
    }
    // The raw address is the key, and the Ref beside it tells later whether the object is still
    // the same one. order_ keeps parents ahead of their children, in file order.
    mapped_[&live] = Mapped{engine::Ref<engine::SceneObject>(&live), pointer};
    order_.emplace_back(&live);
    // The objects a template brings are the template's, not the file's.
    if (placement) return true;
    return MapChildren(live, pointer, error);
}

// Walks an entry's children together with the live ones. An entry without "children" pairs
// nothing, even if the live object has some.
bool BakedScene::MapChildren(engine::SceneObject& live, const std::string& pointer, std::string& error) {
    const Json& entry = document_.at(Json::json_pointer(pointer));
    auto children = entry.find("children");
    if (children == entry.end()) return true;
    if (!children->is_array()) {
        error = "'children' at " + pointer + " is not an array";
        return false;
    }
    const engine::Transform& t = live.transform();
    if (static_cast<std::size_t>(t.ChildCount()) < children->size()) {
        error = "the loaded object '" + live.name() + "' has fewer children than its entry at " + pointer;
        return false;
    }
    // Builders that ran at load add their children after the authored ones.
    for (std::size_t i = 0; i < children->size(); ++i) {
        if (!MapEntry(t.GetChild(static_cast<int>(i))->gameObject(), pointer + "/children/" + std::to_string(i),
                      error))
            return false;
    }
    return true;
}

// A destroyed object's address can be used again by a new one, so a record counts only if its Ref
// still leads to this very object.
const BakedScene::Mapped* BakedScene::Find(const engine::SceneObject& object) const {
    auto it = mapped_.find(&object);
    if (it == mapped_.end() || it->second.object.Get() != &object) return nullptr;
    return &it->second;
}

// The pointer leads into document_ itself, so edits through it are saved. It must not be kept
// across SyncChildren, which replaces whole child arrays.
Json* BakedScene::EntryOf(const engine::SceneObject& object) {
    const Mapped* m = Find(object);
    return m != nullptr ? &document_.at(Json::json_pointer(m->pointer)) : nullptr;
}

// Matches on the registered type name, not on position, and gives the first entry of that type.
// Null means the object is not paired, its type is not registered or the file lists no such
// component.
Json* BakedScene::ComponentEntryOf(const engine::Component& component) {
    Json* entry = EntryOf(component.gameObject());
    if (entry == nullptr || !entry->contains("components")) return nullptr;
    const engine::TypeInfo* info = engine::TypeRegistry::Instance().TypeOf(component);
    if (info == nullptr) return nullptr;
    for (Json& c : (*entry)["components"]) {
        if (c.is_object() && c.value("type", std::string()) == info->name) return &c;
    }
    return nullptr;
}

// Goes through order_, so the result follows file order. Destroyed objects are passed over, and so
// are placements, whose content belongs to the template and not to this file.
std::vector<engine::SceneObject*> BakedScene::AuthoredObjects() const {
    std::vector<engine::SceneObject*> out;
    for (const engine::Ref<engine::SceneObject>& ref : order_) {
        engine::SceneObject* o = ref.Get();
        if (o != nullptr && Find(*o) != nullptr && !document_.at(Json::json_pointer(Find(*o)->pointer)).contains("template"))
            out.push_back(o);
    }
    return out;
}

// If several objects share a path, the first in file order is returned.
engine::SceneObject* BakedScene::FindAuthored(std::string_view path) const {
    for (engine::SceneObject* o : AuthoredObjects())
        if (PathOf(*o) == path) return o;
    return nullptr;
}

// Climbs from the object to its root, putting each parent's name in front: a Plank under Ramp
// under Level gives "Level/Ramp/Plank".
std::string BakedScene::PathOf(const engine::SceneObject& object) const {
    std::string path = object.name();
    for (const engine::Transform* t = object.transform().Parent(); t != nullptr; t = t->Parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

// Remembers the JSON a material was made from, keyed by its address. ComponentEntry refuses to
// save a renderer whose material was not noted; a null form is ignored and so leaves the material
// unnoted.
void BakedScene::NoteMaterial(const engine::Material* material, const Json& form) {
    if (material != nullptr && !form.is_null()) materials_[material] = form;
}

// Marks a live object as a copy of a template, so that Serialize writes the template's path
// instead of its contents. The Ref guards against a later object at the same address.
void BakedScene::NotePlacement(const engine::SceneObject& copy, std::string templatePath) {
    placements_[&copy] = {engine::Ref<engine::SceneObject>(const_cast<engine::SceneObject*>(&copy)),
                          std::move(templatePath)};
}

// Rounding happens in double: 0.1f widens to about 0.100000001, and rounding that to 4 decimals
// gives a double that prints as 0.1.
Json BakedScene::Number(float value, int decimals) {
    return Json(Rounded(static_cast<double>(value), decimals));
}

Json BakedScene::Vector(Vector3 v, int decimals) {
    return Json::array({Number(v.x, decimals), Number(v.y, decimals), Number(v.z, decimals)});
}

// Quaternion parts need finer steps than positions: a turn of 0.01 degrees has a part of about
// 0.000087, which 4 decimals would write as 0.0001.
Json BakedScene::Rotation(engine::Quaternion q) {
    return Json::array({Number(q.x, 6), Number(q.y, 6), Number(q.z, 6), Number(q.w, 6)});
}

std::string BakedScene::NextMeshPath(const std::string& stem) {
    const int n = stemCounts_[stem]++;
    return meshDir_ + "/" + stem + "_" + std::to_string(n) + ".json";
}

// Builds the mesh file by hand to keep one vertex, one triangle and one uv pair to a line. Only
// the name, vertices, triangles and uv are written.
std::string BakedScene::MeshText(const engine::Mesh& mesh) {
    std::string out = "{\n \"name\": " + Json(mesh.name).dump() + ",\n \"vertices\": [";
    const auto& v = mesh.vertices();
    for (std::size_t i = 0; i < v.size(); ++i) {
        out += i == 0 ? "\n  " : ",\n  ";
        AppendVector(out, {v[i].x, v[i].y, v[i].z});
    }
    out += "\n ],\n \"triangles\": [";
    const std::vector<uint32_t> tris = mesh.triangles();
    for (std::size_t i = 0; i < tris.size(); ++i) {
        // The line breaks before every third index, so indices 0,1,2,2,1,3 come out as two lines
        // of one triangle each.
        out += i == 0 ? "\n  " : (i % 3 == 0 ? ",\n  " : ",");
        out += std::to_string(tris[i]);
    }
    out += "\n ]";
    const auto& uv = mesh.uv();
    // Texture coordinates are written only when there is exactly one for each vertex; otherwise
    // the key is left out.
    if (!uv.empty() && uv.size() == v.size()) {
        out += ",\n \"uv\": [";
        for (std::size_t i = 0; i < uv.size(); ++i) {
            out += i == 0 ? "\n  " : ",\n  ";
            out += '[' + Number(uv[i].x).dump() + ',' + Number(uv[i].y).dump() + ']';
        }
        out += "\n ]";
    }
    out += "\n}\n";
    return out;
}

// Turns one live component into its file entry. Renderers, mesh colliders and boxes are handled
// here, other types go to componentWriter_, and a type nobody can write is an error, so that no
// component is lost silently from the saved scene. New meshes are only queued in meshFiles_.
std::optional<Json> BakedScene::ComponentEntry(const engine::Component& component, const std::string& stem,
                                               std::string& error) {
    if (const auto* renderer = dynamic_cast<const engine::MeshRenderer*>(&component)) {
        Json c = {{"type", "MeshRenderer"}};
        if (renderer->mesh) {
            // Renderers that share a mesh share its file: the first one seen writes the text, and
            // later ones find the path by the mesh's address.
            auto known = meshPaths_.find(renderer->mesh.get());
            std::string path;
            if (known != meshPaths_.end()) {
                path = known->second;
            } else {
                path = NextMeshPath(stem);
                meshFiles_[path] = MeshText(*renderer->mesh);
                meshPaths_[renderer->mesh.get()] = path;
            }
            c["mesh"] = path;
        }
        Json materials = Json::array();
        for (const auto& m : renderer->sharedMaterials()) {
            auto form = materials_.find(m.get());
            if (m && form == materials_.end()) {
                error = "a material on '" + component.gameObject().name() + "' has no authored form to save";
                return std::nullopt;
            }
            // An empty material slot is written as null rather than skipped, so the slots after it
            // keep their index.
            materials.push_back(m ? form->second : Json());
        }
        if (!materials.empty()) c["materials"] = materials;
        if (!renderer->castShadows) c["castShadows"] = false;
        if (!renderer->receiveShadows) c["receiveShadows"] = false;
        return c;
    }
    if (const auto* collider = dynamic_cast<const engine::MeshCollider*>(&component)) {
        Json c = {{"type", "MeshCollider"}};
        if (collider->Convex()) c["convex"] = true;
        if (collider->IsTrigger()) c["isTrigger"] = true;
        // A collider made from its renderer's mesh names the renderer's file.
        const auto* renderer = component.GetComponent<engine::MeshRenderer>();
        const engine::MeshData* data = collider->SharedMesh();
        if (data == nullptr) return c;
        // The renderer's mesh has a path only once the renderer's own entry is written, so a
        // collider listed ahead of it gets a separate file. The vertices are compared because the
        // collider may hold a different shape, such as a simplified one.
        if (renderer != nullptr && renderer->mesh && meshPaths_.count(renderer->mesh.get()) &&
            renderer->mesh->vertices() == data->vertices) {
            c["meshData"] = meshPaths_[renderer->mesh.get()];
            return c;
        }
        // A temporary mesh, only so that MeshText can write the collider's data. It is not entered
        // in meshPaths_, as its address means nothing after this call.
        engine::Mesh mesh;
        mesh.name = component.gameObject().name();
        mesh.SetVertices(data->vertices);
        mesh.SetTriangles(std::vector<uint32_t>(data->indices.begin(), data->indices.end()));
        const std::string path = NextMeshPath(stem);
        meshFiles_[path] = MeshText(mesh);
        c["meshData"] = path;
        return c;
    }
    if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&component)) {
        Json c = {{"type", "BoxCollider"}};
        if (box->IsTrigger()) c["isTrigger"] = true;
        // Values equal to the defaults, centre zero and size one, are left out of the entry.
        if (box->Center() != Vector3::zero()) c["center"] = Vector(box->Center());
        if (box->Size() != Vector3::one()) c["size"] = Vector(box->Size());
        return c;
    }
    if (componentWriter_) {
        if (std::optional<Json> c = componentWriter_(component)) return c;
    }
    const engine::TypeInfo* info = engine::TypeRegistry::Instance().TypeOf(component);
    error = "the tool cannot save a " + (info != nullptr ? info->name : std::string("component")) + " on '" +
            component.gameObject().name() + "'";
    return std::nullopt;
}

// Writes an object and everything below it as one entry, leaving out fields at their default
// value. If any component or descendant cannot be saved, the whole result is empty and error names
// the cause.
std::optional<Json> BakedScene::Serialize(const engine::SceneObject& object, const std::string& stem,
                                          std::string& error) {
    const engine::Transform& t = object.transform();
    auto placement = placements_.find(&object);
    const bool isPlacement = placement != placements_.end() && placement->second.first.Get() == &object;
    Json entry = Json::object();
    if (isPlacement) {
        entry["template"] = placement->second.second;
    } else {
        entry["name"] = object.name();
    }
    if (t.LocalPosition() != Vector3::zero()) entry["position"] = Vector(t.LocalPosition());
    const engine::Quaternion q = t.LocalRotation();
    // Only x, y and z are tested, since w is 1 or -1 for the same lack of turn. Below this limit
    // each of the three would round to 0 at 6 decimals anyway.
    if (std::fabs(q.x) + std::fabs(q.y) + std::fabs(q.z) > 5e-7f) entry["rotation"] = Rotation(q);
    if (t.LocalScale() != Vector3::one()) entry["scale"] = Vector(t.LocalScale());
    if (!object.activeSelf()) entry["active"] = false;
    // A placement keeps just its template path, its transform and its active state; its name, tag,
    // components and children come from the template.
    if (isPlacement) return entry;
    if (object.tag() != "Untagged" && !object.tag().empty()) entry["tag"] = object.tag();
    Json components = Json::array();
    for (const auto& c : object.components()) {
        // The transform is already written as the position, rotation and scale above.
        if (dynamic_cast<const engine::Transform*>(c.get()) != nullptr) continue;
        std::optional<Json> written = ComponentEntry(*c, stem, error);
        if (!written) return std::nullopt;
        components.push_back(std::move(*written));
    }
    if (!components.empty()) entry["components"] = std::move(components);
    Json children = Json::array();
    for (const engine::Transform* child : t.Children()) {
        std::optional<Json> written = Serialize(child->gameObject(), stem, error);
        if (!written) return std::nullopt;
        children.push_back(std::move(*written));
    }
    if (!children.empty()) entry["children"] = std::move(children);
    return entry;
}

// Searches the entry at every depth for mesh paths inside this scene's own mesh folder. Paths
// elsewhere are left out, so shared meshes never become candidates for deletion.
void BakedScene::CollectMeshPaths(const Json& entry, std::set<std::string>& out) const {
    if (entry.is_object()) {
        for (const char* key : {"mesh", "meshData"}) {
            auto it = entry.find(key);
            if (it != entry.end() && it->is_string()) {
                const std::string path = it->get<std::string>();
                // The slash is part of the test, so with the folder "meshes/a" a file in
                // "meshes/ab" does not match.
                if (path.rfind(meshDir_ + "/", 0) == 0) out.insert(path);
            }
        }
        for (const auto& [key, value] : entry.items())
            CollectMeshPaths(value, out);
    } else if (entry.is_array()) {
        for (const Json& value : entry)
            CollectMeshPaths(value, out);
    }
}

// Brings the "children" of one authored object into line with its live children, in live order.
// Children that already have an entry keep it as it stands in the document, so changes made to
// their live state are not picked up here; new ones are serialized.
bool BakedScene::SyncChildren(const engine::SceneObject& object, const std::string& stem, std::string& error) {
    const Mapped* m = Find(object);
    if (m == nullptr) {
        error = "'" + object.name() + "' is not an authored object of the scene";
        return false;
    }
    // A copy, because the records in mapped_ are rewritten further down.
    const std::string pointer = m->pointer;
    Json& entry = document_.at(Json::json_pointer(pointer));
    Json old = entry.contains("children") ? entry["children"] : Json::array();
    Json children = Json::array();
    std::vector<std::pair<engine::SceneObject*, bool>> live;  // child, kept from the file
    for (const engine::Transform* child : object.transform().Children()) {
        engine::SceneObject& c = child->gameObject();
        if (const Mapped* kept = Find(c)) {
            children.push_back(document_.at(Json::json_pointer(kept->pointer)));
            live.emplace_back(&c, true);
            continue;
        }
        std::optional<Json> written = Serialize(c, stem, error);
        // The document has not been touched yet at this point, so a child that cannot be saved
        // leaves it as it was.
        if (!written) return false;
        children.push_back(std::move(*written));
        live.emplace_back(&c, false);
    }
    // Mesh files named under the old children but not the new ones are candidates for deletion.
    // Another object may still name them, which DroppedMeshFiles settles later.
    std::set<std::string> before, after;
    CollectMeshPaths(old, before);
    CollectMeshPaths(children, after);
    for (const std::string& path : before)
        if (!after.count(path)) droppedMeshes_.insert(path);
    // An object without children has no key at all, matching what Serialize writes.
    if (children.empty()) {
        entry.erase("children");
    } else {
        entry["children"] = std::move(children);
    }
    // Every child now has an entry in order: pair them again (kept ones moved, new ones joined).
    for (std::size_t i = 0; i < live.size(); ++i) {
        const std::string childPointer = pointer + "/children/" + std::to_string(i);
        if (live[i].second) {
            // Its descendants moved with it.
            const std::string oldPointer = Find(*live[i].first)->pointer;
            for (auto& [key, mapped] : mapped_) {
                if (mapped.pointer == oldPointer || mapped.pointer.rfind(oldPointer + "/", 0) == 0)
                    mapped.pointer = childPointer + mapped.pointer.substr(oldPointer.size());
            }
        } else if (!MapEntry(*live[i].first, childPointer, error)) {
            return false;
        }
    }
    return true;
}

// Decides against the whole document as it is now: a dropped path that some other entry names, or
// that is queued to be written, is not returned.
std::set<std::string> BakedScene::DroppedMeshFiles() const {
    std::set<std::string> named;
    CollectMeshPaths(document_, named);
    std::set<std::string> out;
    for (const std::string& path : droppedMeshes_)
        if (!named.count(path) && !meshFiles_.count(path)) out.insert(path);
    return out;
}

std::string BakedScene::SceneText() const {
    // Indents by one space and escapes characters outside ASCII, so the file is plain ASCII.
    return document_.dump(1, ' ', true) + "\n";
}

bool BakedScene::Write(const std::string& sceneOut, const std::string& writeRoot, std::string& error) const {
    const fs::path root(writeRoot);
    // Mesh files go first, so the scene file that names them is replaced only once they are all in
    // place. Their paths are taken below writeRoot, while sceneOut is used as given.
    for (const auto& [path, text] : meshFiles_) {
        if (!WriteWhole(root / path, text, error)) return false;
    }
    std::error_code ec;
    for (const std::string& path : DroppedMeshFiles())
        fs::remove(root / path, ec);
    return WriteWhole(sceneOut, SceneText(), error);
}
