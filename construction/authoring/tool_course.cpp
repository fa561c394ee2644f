// level_tool trail, road and decorations: the steps that walk the level's course.
#include <optional>

#include "construction/authoring/course_steps.h"
#include "construction/authoring/decoration_spawner.h"
#include "construction/authoring/level_course.h"
#include "construction/authoring/level_trail_creator.h"
#include "construction/authoring/road_creator.h"
#include "construction/authoring/tool_commands.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

using Json = BakedScene::Json;

namespace {

// Reads the course and, on failure, puts the reason in run.error. Callers can therefore return
// false on an empty result without calling Fail again.
std::optional<LevelCourse> Course(ToolRun& run) {
    std::string why;
    std::optional<LevelCourse> course = LevelCourse::FromLevel(why);
    if (!course) run.Fail(why);
    return course;
}

// Tells the scene which template each copy came from. RunRoad and RunDecorations both call it
// before SyncChildren, while the placed list is still at hand.
void Note(ToolRun& run, const std::vector<PlacedTemplate>& placed) {
    for (const PlacedTemplate& p : placed)
        run.scene.NotePlacement(*p.object, p.templatePath);
}

// The holder the copies went under: its own entry when the file has one, else its owner's.
const engine::SceneObject& Synced(ToolRun& run, const engine::Component& owner) {
    // Looked up after the build, so a holder that exists in the live scene but has no entry in the
    // file is found here and then passed over in favour of the owner.
    const engine::Transform* holder = owner.transform().Find("CreatedStuff");
    if (holder != nullptr && run.scene.EntryOf(holder->gameObject()) != nullptr) return holder->gameObject();
    return owner.gameObject();
}

}  // namespace

// Finishes each trail, from build to sync, before it starts the next. If the second of three
// trails fails, the first is already synced and the third is not touched.
bool RunTrail(ToolRun& run) {
    std::vector<LevelTrailCreator*> trails;
    if (!run.Targets<LevelTrailCreator>("LevelTrailCreator", trails)) return false;
    // Read once, after the targets are known and before the first build, so a level without a
    // usable course fails with no trail changed.
    std::optional<LevelCourse> course = Course(run);
    if (!course) return false;
    for (LevelTrailCreator* trail : trails) {
        const std::string path = run.scene.PathOf(trail->gameObject());
        // Tested before laying, because the sync further down dereferences this holder and works
        // on its entry.
        if (!trail->CreatedStuffParent || run.scene.EntryOf(trail->CreatedStuffParent->gameObject()) == nullptr)
            return run.Fail(path + ": CreatedStuffParent must name an object of the scene file");
        // Hands over the live material together with its authored JSON before the strips are built
        // and synced.
        if (const Json* material = run.Field(*trail, "Material")) run.scene.NoteMaterial(trail->Material.get(), *material);
        std::string why;
        if (!LayTrail(*trail, *course, &why)) return run.Fail(path + ": " + why);
        if (!run.scene.SyncChildren(trail->CreatedStuffParent->gameObject(), run.Stem(trail->gameObject()), run.error))
            return false;
        run.out << "trail " << path << ": " << trail->StripsMade() << " strip(s)\n";
    }
    return true;
}

// Works like RunTrail, but the result is a list of template copies, which must be noted before
// they are synced. The holder is optional here: Synced picks the object to sync from.
bool RunRoad(ToolRun& run) {
    std::vector<RoadCreator*> roads;
    if (!run.Targets<RoadCreator>("RoadCreator", roads)) return false;
    std::optional<LevelCourse> course = Course(run);
    if (!course) return false;
    for (RoadCreator* road : roads) {
        const std::string path = run.scene.PathOf(road->gameObject());
        // Declared inside the loop so that each road notes and counts only its own copies.
        std::vector<PlacedTemplate> placed;
        std::string why;
        if (!LayRoad(*road, *course, placed, &why)) return run.Fail(path + ": " + why);
        Note(run, placed);
        if (!run.scene.SyncChildren(Synced(run, *road), run.Stem(road->gameObject()), run.error)) return false;
        run.out << "road " << path << ": " << placed.size() << " copies\n";
    }
    return true;
}

// Shares the course and the noting step with RunRoad, but syncs from the spawner's own object and
// does not look for a holder.
bool RunDecorations(ToolRun& run) {
    std::vector<DecorationSpawner*> spawners;
    if (!run.Targets<DecorationSpawner>("DecorationSpawner", spawners)) return false;
    std::optional<LevelCourse> course = Course(run);
    if (!course) return false;
    for (DecorationSpawner* spawner : spawners) {
        const std::string path = run.scene.PathOf(spawner->gameObject());
        std::vector<PlacedTemplate> placed;
        std::string why;
        if (!SpawnDecorations(*spawner, *course, placed, &why)) return run.Fail(path + ": " + why);
        Note(run, placed);
        if (!run.scene.SyncChildren(spawner->gameObject(), run.Stem(spawner->gameObject()), run.error)) return false;
        // Fewer copies than attempts is a normal outcome, not a failure: the line might read 37 of
        // 50 attempts placed.
        run.out << "decorations " << path << ": " << placed.size() << " of " << spawner->DecorationCount
                << " attempts placed\n";
    }
    return true;
}
