#pragma once

#include <limits>
#include <string>
#include <vector>

#include "engine/base/quaternion.h"
#include "engine/base/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/reflection.h"

namespace engine {
class Transform;
}

// The bookkeeping of a city block: building templates, the places marked by the children of
// BuildingParent, and the record of the current city (one entry per place). The authoring tools keep the
// record; the game only loads what they saved.
class CityCreator : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    enum class Road : int {
        Corner = 0,
        CornerWide = 1,
        JunctionCross = 2,
        JunctionCrossWide = 3,
        JunctionT = 4,
        JunctionTWide = 5,
        Straight = 6
    };

    struct CityParameters {
        std::vector<int> BuildingIndexes;
        std::vector<int> BuildingHeights;
        std::vector<int> RoofIndexes;
        std::vector<int> RooftopIndexes;
        std::vector<engine::Vector3> RooftopOffsets;
        std::vector<engine::Quaternion> RooftopRotations;
        std::vector<engine::Vector3> RooftopScales;
    };

    std::vector<std::string> BuildingTemplates;  // content paths of object templates
    std::vector<std::string> RooftopTemplates;
    std::vector<std::string> RoofTemplates;
    engine::Ref<engine::Transform> BuildingParent;
    engine::Ref<engine::Transform> GeneratedBuildingsParent;
    float MinBuildingHeight = 50.0f;
    float MaxBuildingHeight = 150.0f;
    float ScaleBackBuildingsAmount = 1.6f;
    CityParameters CurrentCity;

    // A fresh record with one zero entry per building place.
    void Create();
    // False (with the error line) when there is no earlier city to build again.
    bool Recreate();
    // The height and width of each building template (its renderers' largest y and x extents), and the
    // x range of the building places (widened, never reset).
    void CalculateBuildingSize();
    void DestroyEverything();
    // The places are the authoring view's to read; nothing of them goes into the game.
    void CreateBuildings() {}
    void Create(bool shouldRandomizeNewValues) { (void)shouldRandomizeNewValues; }
    void CreateBuilding(engine::Vector3 position, int index) {
        (void)position;
        (void)index;
    }
    void CreateRoads() {}

    const std::vector<float>& BuildingHeights() const { return buildingHeights_; }
    const std::vector<float>& BuildingWidths() const { return buildingWidths_; }
    float MinX() const { return minX_; }
    float MaxX() const { return maxX_; }

private:
    std::vector<float> buildingHeights_;
    std::vector<float> buildingWidths_;
    float minX_ = std::numeric_limits<float>::max();
    float maxX_ = -std::numeric_limits<float>::max();
};

template <>
struct engine::FieldTraits<CityCreator::CityParameters> {
    static bool Read(CityCreator::CityParameters& value, const nlohmann::json& json, ReadContext& ctx);
    static void Clone(CityCreator::CityParameters& copy, const CityCreator::CityParameters& original,
                      CloneContext&) {
        copy = original;
    }
};
