// level_tool city: the city creator's bookkeeping, saved into its authored entry.
#include "construction/authoring/city_creator.h"
#include "construction/authoring/tool_commands.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

using Json = BakedScene::Json;

namespace {

// Turns the live city parameters into JSON whose keys equal the member names. RunCity stores the
// result under "CurrentCity", so a renamed key would no longer match records already saved in
// scenes.
Json CityRecord(const CityCreator::CityParameters& city) {
    auto ints = [](const std::vector<int>& v) { return Json(v); };
    auto vectors = [](const std::vector<engine::Vector3>& v) {
        Json out = Json::array();
        for (const engine::Vector3& e : v)
            out.push_back(BakedScene::Vector(e));
        return out;
    };
    // Rotations get their own loop because they go through BakedScene::Rotation, while offsets and
    // scales share the Vector conversion above.
    Json rotations = Json::array();
    for (const engine::Quaternion& q : city.RooftopRotations)
        rotations.push_back(BakedScene::Rotation(q));
    return {{"BuildingIndexes", ints(city.BuildingIndexes)}, {"BuildingHeights", ints(city.BuildingHeights)},
            {"RoofIndexes", ints(city.RoofIndexes)},         {"RooftopIndexes", ints(city.RooftopIndexes)},
            {"RooftopOffsets", vectors(city.RooftopOffsets)}, {"RooftopRotations", rotations},
            {"RooftopScales", vectors(city.RooftopScales)}};
}

}  // namespace

// Applies the ops to one city at a time, in the order given. Only "create" writes the record and
// only "destroy" syncs children. A failure ends the run at once, with the ops before it already
// applied.
bool RunCity(ToolRun& run) {
    std::vector<CityCreator*> cities;
    if (!run.Targets<CityCreator>("CityCreator", cities)) return false;
    for (CityCreator* city : cities) {
        const std::string path = run.scene.PathOf(city->gameObject());
        Json* entry = run.scene.ComponentEntryOf(*city);
        for (const std::string& op : run.args.ops) {
            if (op == "create") {
                // Create has to run first, because the record is read from CurrentCity afterwards.
                // Assigning it replaces any record the entry held, so with two creates the later
                // one stands.
                city->Create();
                (*entry)["CurrentCity"] = CityRecord(city->CurrentCity);
                run.out << "city " << path << ": a new record for " << city->CurrentCity.BuildingIndexes.size()
                        << " building place(s)\n";
            } else if (op == "recreate") {
                // The entry is not touched here: the record saved earlier stays as it is.
                if (!city->Recreate()) return run.Fail(path + ": No previous city found, click create!");
            } else if (op == "sizes") {
                // Has to precede the printing, which reads the measured heights, widths and x
                // range. Both size lists are indexed like BuildingTemplates and need an element
                // for each template.
                city->CalculateBuildingSize();
                for (std::size_t i = 0; i < city->BuildingTemplates.size(); ++i)
                    run.out << "city " << path << ": " << city->BuildingTemplates[i] << " height "
                            << city->BuildingHeights()[i] << " width " << city->BuildingWidths()[i] << "\n";
                run.out << "city " << path << ": places from x " << city->MinX() << " to " << city->MaxX() << "\n";
            } else if (op == "destroy") {
                // Skips just this op, not the city: with the ops destroy and create, create still
                // runs.
                if (!city->GeneratedBuildingsParent) continue;
                const engine::SceneObject& holder = city->GeneratedBuildingsParent->gameObject();
                // Checked before anything is destroyed, so a refusal leaves the generated
                // buildings standing.
                if (run.scene.EntryOf(holder) == nullptr)
                    return run.Fail(path + ": GeneratedBuildingsParent must name an object of the scene file");
                // The sync follows the removal so that it works from what is left under the
                // holder. The holder is used again there, so DestroyEverything must leave that
                // object itself alive.
                city->DestroyEverything();
                if (!run.scene.SyncChildren(holder, run.Stem(city->gameObject()), run.error)) return false;
            }
        }
    }
    return true;
}
