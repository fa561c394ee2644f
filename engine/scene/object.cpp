/*
 * Implements the free functions game code uses to create, copy, destroy and find objects,
 * resolving the current engine and passing the work on to the scene, builder and lifecycle
 * classes. The Instantiate overloads shown here funnel into InstantiateImpl, which clones, names,
 * places and then activates the copy. The searches by tag and name rest on ForEachComponent, whose
 * visitor ends the walk by returning true. Creating and copying throw when no engine runs, whereas
 * loading and searching return null or an empty result.
 */
#include "engine/scene/object.h"

#include <stdexcept>

#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_manager_state.h"

namespace engine {

namespace {

// For functions that return a reference and so have no null to report failure with.
Engine& RequireEngine(std::string_view what) {
    Engine* e = Engine::Current();
    if (e == nullptr) throw std::logic_error(std::string(what) + " needs a running engine");
    return *e;
}

// KeepLocal leaves the transform as cloned, KeepWorld writes the original's world position and
// rotation onto the copy, and Given uses the caller's values.
enum class Pose { KeepLocal, KeepWorld, Given };

SceneObject& InstantiateImpl(const SceneObject& original, Transform* parent, Pose pose, Vector3 position,
                             Quaternion rotation) {
    Engine& e = RequireEngine("Instantiate");
    // A parent outside any scene, or one being destroyed, is refused with a log line rather than
    // an exception; the copy then goes to the active scene.
    if (parent != nullptr &&
        (parent->gameObject().scene() == nullptr || Lifecycle::IsDestroying(parent->gameObject()))) {
        Log::Error("Instantiate: parent '{}' is not a live object in a scene; the copy is made a root",
                   parent->gameObject().name());
        parent = nullptr;
    }
    Scene& store = parent != nullptr ? *parent->gameObject().scene() : e.SceneState().ActiveOrUntitled();
    SceneObject& copy = SceneBuilder::Clone(original, store, parent);
    // Copying a copy adds the suffix again: "Crate(Clone)" becomes "Crate(Clone)(Clone)".
    copy.SetName(original.name() + "(Clone)");
    if (pose == Pose::Given) {
        copy.transform().SetPositionAndRotation(position, rotation);
    } else if (pose == Pose::KeepWorld) {
        const Transform& t = original.transform();
        copy.transform().SetPositionAndRotation(t.Position(), t.Rotation());
    }
    // Comes last, so that Awake and OnEnable already see the final name, parent and pose.
    Lifecycle::MakeLive(copy);
    return copy;
}

void Visit(SceneObject& o, bool includeInactive, const std::function<bool(Component&)>& visit, bool& stop) {
    // Returning here prunes the whole subtree, so nothing below an inactive object is visited
    // unless includeInactive is set.
    if (!o.IsLive() || (!includeInactive && !o.activeInHierarchy())) return;
    // Sizes are read again on each step because visit may add components or children. Once stop is
    // set, every level of the recursion runs out without another call.
    for (std::size_t i = 0; i < o.components().size() && !stop; ++i)
        stop = visit(*o.components()[i]);
    for (std::size_t i = 0; i < o.transform().Children().size() && !stop; ++i) {
        Visit(o.transform().Children()[i]->gameObject(), includeInactive, visit, stop);
    }
}

void ForEachObject(const std::function<bool(SceneObject&)>& visit) {
    ForEachComponent(false, [&](Component& c) {
        // The transform is always first: one call per active object.
        return dynamic_cast<Transform*>(&c) != nullptr && visit(c.gameObject());
    });
}

}  // namespace

SceneObject& CreateObject(std::string name, Scene* scene) {
    Engine& e = RequireEngine("CreateObject");
    Scene& target = scene != nullptr ? *scene : e.SceneState().ActiveOrUntitled();
    return target.CreateObject(std::move(name));
}

SceneObject& Instantiate(const Template& original, Transform* parent, bool worldPositionStays) {
    return Instantiate(original.Root(), parent, worldPositionStays);
}

SceneObject& Instantiate(const Template& original, Vector3 position, Quaternion rotation, Transform* parent) {
    return InstantiateImpl(original.Root(), parent, Pose::Given, position, rotation);
}

SceneObject& Instantiate(const SceneObject& original, Transform* parent, bool worldPositionStays) {
    // Without a parent, worldPositionStays makes no difference: the copy takes the original's
    // world pose. With a parent and the flag false, the cloned local pose stands.
    const Pose pose = parent == nullptr || worldPositionStays ? Pose::KeepWorld : Pose::KeepLocal;
    return InstantiateImpl(original, parent, pose, {}, {});
}

SceneObject& Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                         Transform* parent) {
    return InstantiateImpl(original, parent, Pose::Given, position, rotation);
}

const Template* LoadTemplate(std::string_view path) {
    Engine* e = Engine::Current();
    if (e == nullptr) {
        Log::Error("Template '{}': no engine is running", path);
        return nullptr;
    }
    return e->Templates().Load(path);
}

void Destroy(Object* target, float delay) {
    if (target != nullptr) Lifecycle::RequestDestroy(*target, delay);
}

void DestroyImmediate(Object* target) {
    if (target != nullptr) Lifecycle::DestroyImmediate(*target);
}

void DontDestroyOnLoad(SceneObject& object) {
    SceneManager::DontDestroyOnLoad(object);
}

void ForEachComponent(bool includeInactive, const std::function<bool(Component&)>& visit) {
    Engine* e = Engine::Current();
    if (e == nullptr) return;
    SceneManagerState& s = e->SceneState();
    bool stop = false;
    // The scenes are gathered first, so one loaded by visit neither disturbs this loop nor joins
    // the walk.
    std::vector<Scene*> scenes;
    for (const auto& scene : s.Scenes())
        scenes.push_back(scene.get());
    // The scene of objects kept across loads comes last, so a match in an ordinary scene wins in
    // the searches that stop at the first hit.
    if (Scene* keep = s.DontDestroySceneIfAny()) scenes.push_back(keep);
    for (Scene* scene : scenes) {
        const auto& roots = scene->GetRootGameObjects();
        for (std::size_t i = 0; i < roots.size() && !stop; ++i)
            Visit(*roots[i], includeInactive, visit, stop);
        if (stop) return;
    }
}

SceneObject* FindWithTag(std::string_view tag) {
    SceneObject* found = nullptr;
    ForEachObject([&](SceneObject& o) {
        if (o.CompareTag(tag)) found = &o;
        return found != nullptr;
    });
    return found;
}

std::vector<SceneObject*> FindGameObjectsWithTag(std::string_view tag) {
    std::vector<SceneObject*> out;
    ForEachObject([&](SceneObject& o) {
        if (o.CompareTag(tag)) out.push_back(&o);
        // Never stops the walk, so every active match is gathered in hierarchy order.
        return false;
    });
    return out;
}

namespace {
// True when o's name and its ancestors' names end with the segments of path.
bool MatchesPath(const SceneObject& o, std::string_view path, bool rooted) {
    // Compares from the last segment upwards. For "Root/Child" the object must be named "Child";
    // then path shrinks to "Root" and its parent must match that. Running out of ancestors while
    // segments remain is a mismatch.
    const Transform* t = &o.transform();
    while (!path.empty()) {
        const std::size_t slash = path.rfind('/');
        const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
        if (t == nullptr || t->gameObject().name() != last) return false;
        t = t->Parent();
        path = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
    }
    // A rooted path also requires that no ancestor is left: "/Root/Child" rejects a match lying
    // deeper in the hierarchy, while "Root/Child" accepts it.
    return !rooted || t == nullptr;
}
}  // namespace

SceneObject* Find(std::string_view nameOrPath) {
    const bool rooted = !nameOrPath.empty() && nameOrPath.front() == '/';
    if (rooted) nameOrPath.remove_prefix(1);
    // Covers both an empty name and a lone "/"; an empty path would otherwise match the first
    // object visited.
    if (nameOrPath.empty()) return nullptr;
    SceneObject* found = nullptr;
    ForEachObject([&](SceneObject& o) {
        if (MatchesPath(o, nameOrPath, rooted)) found = &o;
        return found != nullptr;
    });
    return found;
}

namespace detail {
// The component version of Instantiate uses this position to pick the counterpart in the copy's
// list.
int ComponentIndex(const Component& component) {
    const auto& list = component.gameObject().components();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == &component) return static_cast<int>(i);
    }
    return 0;
}
}  // namespace detail

}  // namespace engine
