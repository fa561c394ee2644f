#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "construction/authoring/baked_scene.h"

// What one run of the level tool works with; the commands are in tool_*.cpp.
struct ToolArgs {
    std::string command;
    std::string scene;
    std::string contentDir;
    std::string meshDir;
    std::string out;        // empty: the scene file itself
    std::string writeRoot;  // empty: the content folder
    std::vector<std::string> objects;
    std::vector<std::string> ops;
    std::uint32_t seed = 1;
};

struct ToolRun {
    BakedScene& scene;
    const ToolArgs& args;
    std::ostream& out;
    std::string error;

    bool Fail(const std::string& why) {
        error = why;
        return false;
    }
    // The targets: the components of type T on the --object paths, or every one in the scene.
    template <class T>
    bool Targets(const char* typeName, std::vector<T*>& targets);
    // The file name stem of a target's meshes: the command and the object's path.
    std::string Stem(const engine::SceneObject& object) const;
    // The authored JSON of a field of a component (null when the component or field is not authored).
    const BakedScene::Json* Field(const engine::Component& component, const char* field);
};

// The ops each command takes (the first is the default), and the commands.
const std::vector<std::string>& CommandOps(const std::string& command);
bool RunCave(ToolRun& run);
bool RunTrail(ToolRun& run);
bool RunRope(ToolRun& run);
bool RunRoad(ToolRun& run);
bool RunDecorations(ToolRun& run);
bool RunCity(ToolRun& run);
bool RunTrain(ToolRun& run);

template <class T>
bool ToolRun::Targets(const char* typeName, std::vector<T*>& targets) {
    std::vector<engine::SceneObject*> objects;
    if (args.objects.empty()) {
        for (T* c : scene.AuthoredComponents<T>())
            objects.push_back(&c->gameObject());
        if (objects.empty()) return Fail(std::string("the scene has no ") + typeName);
    }
    for (const std::string& path : args.objects) {
        engine::SceneObject* o = scene.FindAuthored(path);
        if (o == nullptr) return Fail("the scene has no object " + path);
        objects.push_back(o);
    }
    std::vector<engine::SceneObject*> all = scene.AuthoredObjects();
    for (engine::SceneObject* o : objects) {
        T* c = o->GetComponent<T>();
        if (c == nullptr) return Fail(scene.PathOf(*o) + " has no " + typeName);
        const std::string path = scene.PathOf(*o);
        int same = 0;
        for (engine::SceneObject* other : all)
            same += scene.PathOf(*other) == path ? 1 : 0;
        // Its meshes are named after its path: two objects there would write over each other's.
        if (same > 1)
            return Fail("more than one object is at " + path + "; give each " + typeName + " its own name");
        targets.push_back(c);
    }
    return true;
}
