// Content forms of the terrain's records: JSON objects keyed by field name, every key optional.
#include "construction/terrain/terrain_creator.h"
#include "engine/scene/record_fields.h"

namespace engine {

using T = TerrainCreator;

// Reads each of the terrain's parameter records from JSON by pairing key names with member
// pointers and leaving the work to ReadRecord, whose result is returned unchanged. The array
// records nest inside the terrain data, so the maps are read through their own readers. Nothing
// here compares sizes or ranges; TerrainCreator::DataProblem does that before a build.
bool FieldTraits<T::LowTerrainParameters>::Read(T::LowTerrainParameters& v, const nlohmann::json& j,
                                                ReadContext& ctx) {
    using P = T::LowTerrainParameters;
    return ReadRecord(v, j, ctx, Member("TriSize", &P::TriSize), Member("UvScale", &P::UvScale),
                      Member("Material", &P::Material));
}

// Keys are plain strings, separate from the member names, so renaming a field in C++ must leave
// its key alone or stored content no longer matches.
bool FieldTraits<T::HighTerrainParameters>::Read(T::HighTerrainParameters& v, const nlohmann::json& j,
                                                 ReadContext& ctx) {
    using P = T::HighTerrainParameters;
    return ReadRecord(
        v, j, ctx, Member("DrawHighTerrain", &P::DrawHighTerrain), Member("Material", &P::Material),
        Member("UvScale", &P::UvScale), Member("TriSize", &P::TriSize),
        Member("PathWidthLeft", &P::PathWidthLeft), Member("PathWidthRight", &P::PathWidthRight),
        Member("PathLengthOnStart", &P::PathLengthOnStart), Member("PathLengthOnGoal", &P::PathLengthOnGoal),
        Member("RaiseAmount", &P::RaiseAmount));
}

bool FieldTraits<T::MeshOptimizationParameters>::Read(T::MeshOptimizationParameters& v,
                                                      const nlohmann::json& j, ReadContext& ctx) {
    using P = T::MeshOptimizationParameters;
    return ReadRecord(v, j, ctx, Member("LowTerrainGridSize", &P::LowTerrainGridSize),
                      Member("HighTerrainGridLength", &P::HighTerrainGridLength));
}

// Wraps one run of numbers in an object, so a height map row reads as {"Array": [0.1, 0.2]}.
bool FieldTraits<T::Serializable2dArray>::Read(T::Serializable2dArray& v, const nlohmann::json& j,
                                               ReadContext& ctx) {
    return ReadRecord(v, j, ctx, Member("Array", &T::Serializable2dArray::Array));
}

// Adds one more level: a texture map column holds row objects, each holding its layer weights.
bool FieldTraits<T::Serializable3dArray>::Read(T::Serializable3dArray& v, const nlohmann::json& j,
                                               ReadContext& ctx) {
    return ReadRecord(v, j, ctx, Member("Array", &T::Serializable3dArray::Array));
}

// HqMeshPoints and HqMeshUV2 are separate lists matched by index, so content must keep them
// equally long and in the same order.
bool FieldTraits<T::TerrainDataParameters>::Read(T::TerrainDataParameters& v, const nlohmann::json& j,
                                                 ReadContext& ctx) {
    using P = T::TerrainDataParameters;
    return ReadRecord(v, j, ctx, Member("HeightMap", &P::HeightMap), Member("TextureMap", &P::TextureMap),
                      Member("Size", &P::Size), Member("Resolution", &P::Resolution),
                      Member("HqMeshPointListHorizontalLength", &P::HqMeshPointListHorizontalLength),
                      Member("HqMeshUvScale", &P::HqMeshUvScale), Member("HqMeshPoints", &P::HqMeshPoints),
                      Member("HqMeshUV2", &P::HqMeshUV2));
}

}  // namespace engine
