/*
 * Keeps a city's record and measures its parts; it places no buildings. Create sizes the record
 * from the children of BuildingParent, and Recreate tells from that record whether a city exists.
 * CalculateBuildingSize works apart from the record and fills the measured sizes and the x range.
 * The end of the file ties the record's fields to their saved names, so that CurrentCity is loaded
 * with the component.
 */
#include "construction/authoring/city_creator.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/record_fields.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/template.h"
#include "engine/scene/transform.h"

// The seven lists are parallel and share the place index, so they must keep the same length.
// Without a BuildingParent they are all empty, and Recreate then treats the city as missing.
void CityCreator::Create() {
    const std::size_t places = BuildingParent ? static_cast<std::size_t>(BuildingParent->ChildCount()) : 0;
    CityParameters city;
    city.BuildingIndexes.assign(places, 0);
    city.BuildingHeights.assign(places, 0);
    city.RoofIndexes.assign(places, 0);
    city.RooftopIndexes.assign(places, 0);
    city.RooftopOffsets.assign(places, engine::Vector3::zero());
    city.RooftopRotations.assign(places, engine::Quaternion(0.0f, 0.0f, 0.0f, 0.0f));
    city.RooftopScales.assign(places, engine::Vector3::zero());
    CurrentCity = std::move(city);
}

// Tests the record and builds nothing itself; BuildingHeights stands for all the lists.
bool CityCreator::Recreate() {
    if (CurrentCity.BuildingHeights.empty()) {
        engine::Log::Error("No previous city found, click create!");
        return false;
    }
    return true;
}

void CityCreator::CalculateBuildingSize() {
    buildingHeights_.assign(BuildingTemplates.size(), 0.0f);
    buildingWidths_.assign(BuildingTemplates.size(), 0.0f);
    for (std::size_t i = 0; i < BuildingTemplates.size(); ++i) {
        const engine::Template* original = engine::LoadTemplate(BuildingTemplates[i]);
        // A template that does not load keeps height and width 0, so the results stay in step with
        // BuildingTemplates.
        if (original == nullptr) continue;
        // Measured on a copy, which goes again at once.
        engine::SceneObject& copy = engine::Instantiate(*original);
        for (const engine::Renderer* renderer : copy.GetComponentsInChildren<engine::Renderer>(true)) {
            const engine::Vector3 size = renderer->bounds().Size();
            buildingHeights_[i] = std::max(buildingHeights_[i], size.y);
            buildingWidths_[i] = std::max(buildingWidths_[i], size.x);
        }
        // Must come after the renderers are read, as they belong to the copy.
        engine::DestroyImmediate(&copy);
    }
    if (!BuildingParent) return;
    for (int i = BuildingParent->ChildCount() - 1; i >= 0; --i) {
        const float x = BuildingParent->GetChild(i)->Position().x;
        minX_ = std::min(minX_, x);
        maxX_ = std::max(maxX_, x);
    }
}

// Empties the parent but keeps it, going backwards because each removal shifts the later children.
void CityCreator::DestroyEverything() {
    if (!GeneratedBuildingsParent) return;
    engine::Transform& parent = *GeneratedBuildingsParent;
    for (int i = parent.ChildCount() - 1; i >= 0; --i)
        engine::DestroyImmediate(&parent.GetChild(i)->gameObject());
}

namespace engine {

bool FieldTraits<CityCreator::CityParameters>::Read(CityCreator::CityParameters& v, const nlohmann::json& j,
                                                    ReadContext& ctx) {
    using C = CityCreator::CityParameters;
    // The strings are the keys in the saved data; renaming one cuts off the values stored under
    // the old name.
    return ReadRecord(v, j, ctx, Member("BuildingIndexes", &C::BuildingIndexes),
                      Member("BuildingHeights", &C::BuildingHeights), Member("RoofIndexes", &C::RoofIndexes),
                      Member("RooftopIndexes", &C::RooftopIndexes), Member("RooftopOffsets", &C::RooftopOffsets),
                      Member("RooftopRotations", &C::RooftopRotations),
                      Member("RooftopScales", &C::RooftopScales));
}

}  // namespace engine

// The measured sizes and the x range are not listed here; CalculateBuildingSize has to run before
// they mean anything.
REFLECT(CityCreator, FIELD(BuildingTemplates), FIELD(RooftopTemplates), FIELD(RoofTemplates),
        FIELD(BuildingParent), FIELD(GeneratedBuildingsParent), FIELD(MinBuildingHeight),
        FIELD(MaxBuildingHeight), FIELD(ScaleBackBuildingsAmount), FIELD(CurrentCity));
