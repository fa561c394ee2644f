#pragma once

#include "engine/scene/reflection.h"

// The enumerations of the train catalogue, stored as integers. TrainData takes them as its own
// (TrainData::MaterialType); the track records name them before the catalogue is declared.
struct TrainDataTypes {
    enum class TrainType : int { Cargo = 0, RollerCoaster = 1 };
    enum class MaterialType : int { Steel = 0, Stone = 1, Wood = 2, Concrete = 3, Red = 4, White = 5 };
    // Null looks up entry 0 of the ditch materials.
    enum class TerrainMaterial : int { Null = 0, Desert = 1, Forest = 2 };
};

template <>
struct engine::EnumValueRange<TrainDataTypes::TrainType> {
    static constexpr long long min = 0, max = 1;
};
template <>
struct engine::EnumValueRange<TrainDataTypes::MaterialType> {
    static constexpr long long min = 0, max = 5;
};
template <>
struct engine::EnumValueRange<TrainDataTypes::TerrainMaterial> {
    static constexpr long long min = 0, max = 2;
};
