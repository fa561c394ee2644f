#pragma once

// Engine-internal: the state machine behind activation, enabling and destruction.

#include <exception>
#include <string_view>
#include <vector>

namespace engine {

class Behaviour;
class Component;
class Engine;
class Object;
class Scene;
class SceneObject;

class Lifecycle {
public:
    // Recomputes activeInHierarchy below root and delivers Awake/OnEnable/OnDisable where it changed.
    static void RefreshActivation(SceneObject& root);
    // Makes one component's delivered callbacks match its object's state and its enabled flag.
    static void Deliver(Component& component);
    // A component was attached to its object.
    static void Attached(Component& component);
    // Marks a freshly built hierarchy live: registers its behaviours and runs Awake/OnEnable in hierarchy
    // order.
    static void MakeLive(SceneObject& root);
    // The same for several hierarchies at once (a scene's roots): every object is live and active before the
    // first Awake, so that Awake can find the others.
    static void MakeLive(const std::vector<SceneObject*>& roots);

    static void RequestDestroy(Object& target, float delay);
    static void DestroyImmediate(Object& target);
    // Destroys every object of a scene, roots in order.
    static void DestroySceneObjects(Scene& scene);

    // Moves a root object with its hierarchy to the end of another scene's roots.
    static void MoveRoot(SceneObject& root, Scene& to);
    static bool IsDestroying(const Object& o);
    static void SetLiveFlag(SceneObject& object, bool live);

    // Runs fn, logging (not propagating) an exception thrown by game code.
    template <class Fn>
    static void Guard(const Component& component, std::string_view what, Fn&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            LogException(component, what, e.what());
        } catch (...) {
            LogException(component, what, "unknown exception");
        }
    }
    static void LogException(const Component& component, std::string_view what, std::string_view message);

private:
    static void DestroyObject(SceneObject& object);
    static void DestroyComponent(Component& component);
    static void Unregister(Behaviour& behaviour);
};

}  // namespace engine
