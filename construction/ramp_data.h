#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/animation_curve.h"
#include "engine/scene/reflection.h"

namespace engine {
class Material;
struct PhysicMaterial;
}  // namespace engine

// The catalogue shared by every ramp and fence: preset height curves, materials by kind and the physics
// material of ramp surfaces. Loaded once per engine from a JSON file (the shipped one is kDefaultPath):
//   {"Curves": [curve, curve], "Materials": [material x 8], "PhysicsMaterial": {"dynamicFriction": ...}}
// with curves as engine::CurveFromJson reads them and materials as paths or inline material objects.
class RampData {
public:
    enum class RampCurve : int { EsimerkkiCurve = 0, EsimerkkiCurve2 = 1 };
    // OverrideMaterial means the record's own material; its entry in Materials is never used.
    enum class MaterialType : int {
        OverrideMaterial = 0,
        Plank = 1,
        Steel = 2,
        WoodRailing = 3,
        RustedSteel1 = 4,
        RustedSteel2 = 5,
        RustedSteel3 = 6,
        White = 7
    };
    static constexpr int kCurveCount = 2;
    static constexpr int kMaterialCount = 8;
    static constexpr const char* kDefaultPath = "Json/RampData.json";

    std::vector<engine::AnimationCurve> Curves;
    std::vector<std::shared_ptr<engine::Material>> Materials;
    std::shared_ptr<engine::PhysicMaterial> PhysicsMaterial;

    // The catalogue holds an entry for every value, so these only miss for a value past the enum, which
    // level content cannot give: an empty curve and no material.
    const engine::AnimationCurve& GetCurve(RampCurve curve) const;
    std::shared_ptr<engine::Material> GetMaterial(MaterialType material) const;
    std::shared_ptr<engine::PhysicMaterial> GetPhysicsMaterial() const { return PhysicsMaterial; }

    // Null with the reason in error when the file lacks a curve or a material for some value.
    static std::shared_ptr<RampData> FromJson(const nlohmann::json& json, std::string& error);
    // The catalogue at path (kDefaultPath when empty), loaded once per engine; null with an error line when
    // it cannot be read.
    static std::shared_ptr<RampData> Load(const std::string& path = {});
};

template <>
struct engine::EnumValueRange<RampData::RampCurve> {
    static constexpr long long min = 0, max = RampData::kCurveCount - 1;
};
template <>
struct engine::EnumValueRange<RampData::MaterialType> {
    static constexpr long long min = 0, max = RampData::kMaterialCount - 1;
};
