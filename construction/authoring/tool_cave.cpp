// level_tool cave: the cave creator's builds, run in the order given, and their meshes saved under child 0.
#include <map>

#include "construction/authoring/cave_creator.h"
#include "construction/authoring/tool_commands.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

using Json = BakedScene::Json;

namespace {

using Build = bool (CaveCreator::*)(std::string*);

// Turns an op name into the builder method it runs. "clear" has no entry here because RunCave
// handles it before the lookup.
const std::map<std::string, Build>& Builds() {
    static const std::map<std::string, Build> builds = {
        {"create", &CaveCreator::Create},
        {"wall", &CaveCreator::CreateWall},
        {"l-wall", &CaveCreator::CreateLWall},
        {"custom-wall", &CaveCreator::CreateCustomWall},
        {"hill", &CaveCreator::CreateHill},
        {"dripstone", &CaveCreator::CreateDripStone},
        {"scatter", &CaveCreator::CreateCave},
    };
    return builds;
}

}  // namespace

// Runs in two passes: first all ops on all target caves, then one sync per cave. A build that
// fails in a later cave therefore stops the run before the children of earlier caves are synced.
bool RunCave(ToolRun& run) {
    std::vector<CaveCreator*> caves;
    if (!run.Targets<CaveCreator>("CaveCreator", caves)) return false;
    for (CaveCreator* cave : caves) {
        const std::string path = run.scene.PathOf(cave->gameObject());
        if (const Json* material = run.Field(*cave, "Material")) run.scene.NoteMaterial(cave->Material.get(), *material);
        for (const std::string& op : run.args.ops) {
            // This test has to come before the lookup below, since at() throws for a name that is
            // not a key of Builds.
            if (op == "clear") {
                cave->AbortChildren();
                continue;
            }
            std::string why;
            // The map yields a pointer to member, so it is called on the cave at hand. The first
            // op to report false ends the run with the object path, the op and its reason.
            if (!(cave->*Builds().at(op))(&why)) return run.Fail(path + ": " + op + ": " + why);
        }
    }
    // A scattered dripstone is a small creator of its own, with the radius profile and the material of the
    // creator that placed it.
    run.scene.SetComponentWriter([&run](const engine::Component& component) -> std::optional<Json> {
        // A stone is recognised by position, not by name: its parent is the holder and the
        // holder's parent must carry a CaveCreator. The writer keeps a reference to run, so the
        // ToolRun must outlive its use by the scene.
        const auto* stone = dynamic_cast<const CaveCreator*>(&component);
        const engine::Transform* holder = stone != nullptr ? stone->transform().Parent() : nullptr;
        const engine::Transform* owner = holder != nullptr ? holder->Parent() : nullptr;
        const CaveCreator* parent = owner != nullptr ? owner->gameObject().GetComponent<CaveCreator>() : nullptr;
        // This also covers a cave creator that was not placed by another one, and components of
        // other types.
        if (parent == nullptr) return std::nullopt;
        Json c = {{"type", "CaveCreator"}, {"Width", BakedScene::Number(stone->Width)},
                  {"Height", BakedScene::Number(stone->Height)}};
        // Taken from the parent's authored JSON, not from live values, so a field the parent does
        // not author is left out of the stone as well.
        if (const Json* lol = run.Field(*parent, "Lol")) c["Lol"] = *lol;
        if (const Json* material = run.Field(*parent, "Material")) c["Material"] = *material;
        return c;
    });
    for (CaveCreator* cave : caves) {
        engine::Transform& holder = cave->CreatedStuff();
        // When the file has no entry for the holder, the sync starts one level higher, at the
        // cave's own object.
        const engine::SceneObject& synced = run.scene.EntryOf(holder.gameObject()) != nullptr ? holder.gameObject()
                                                                                              : cave->gameObject();
        if (!run.scene.SyncChildren(synced, run.Stem(cave->gameObject()), run.error)) return false;
        run.out << "cave " << run.scene.PathOf(cave->gameObject()) << ": " << holder.ChildCount()
                << " object(s) under " << holder.gameObject().name() << "\n";
    }
    return true;
}
