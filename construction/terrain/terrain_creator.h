#pragma once

#include <memory>
#include <string>
#include <vector>

#include "construction/messi.h"
#include "engine/base/vector2.h"
#include "engine/base/vector3.h"
#include "engine/render/render_fields.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/reflection.h"
#include "level/icreatable.h"

// The landscape round a course, rebuilt when the level loads from the height map and texture weights
// stored with it: one grid over the whole area cut into chunks of about LowTerrainGridSize, each its own
// renderer (and mesh collider when there is no path strip), and an optional finer strip along the course
// from stored rows of points, cut into pieces of about HighTerrainGridLength, each with a mesh collider.
// Everything goes under the builder's first child. The second texture channel carries the weights of
// terrain layers 0 and 1 (or the strip's stored coordinates).
class TerrainCreator : public engine::Behaviour, public ICreatable {
    REFLECT_ACCESS;

public:
    struct LowTerrainParameters {
        float TriSize = 10.0f;  // grid spacing of the bake
        float UvScale = 10.0f;  // texture repeat length
        std::shared_ptr<engine::Material> Material;
    };
    struct HighTerrainParameters {
        bool DrawHighTerrain = false;
        std::shared_ptr<engine::Material> Material;
        float UvScale = 10.0f;  // authoring of the strip
        float TriSize = 5.0f;   // only checked for sanity here
        float PathWidthLeft = 20.0f;
        float PathWidthRight = 10.0f;
        float PathLengthOnStart = 10.0f;  // authoring of the strip
        float PathLengthOnGoal = 10.0f;   // authoring of the strip
        float RaiseAmount = 1.0f;         // authoring of the strip
    };
    struct MeshOptimizationParameters {
        float LowTerrainGridSize = 60.0f;     // side of a low chunk, world units
        float HighTerrainGridLength = 50.0f;  // length of a strip piece
    };
    struct Serializable2dArray {
        std::vector<float> Array;
    };
    struct Serializable3dArray {
        std::vector<Serializable2dArray> Array;
    };
    struct TerrainDataParameters {
        // Rows along forward, each a run of samples along right; fractions (0..1) of Size.y.
        std::vector<Serializable2dArray> HeightMap;
        // [column along right][row along forward][layer]; layers 0 and 1 are used.
        std::vector<Serializable3dArray> TextureMap;
        engine::Vector3 Size;  // extent along right (x), height scale (y), extent along forward (z)
        int Resolution = 0;    // of the raw map at the bake
        int HqMeshPointListHorizontalLength = 0;  // points per row of the strip
        float HqMeshUvScale = 0.0f;
        std::vector<engine::Vector3> HqMeshPoints;  // the strip, row after row, world coordinates
        std::vector<engine::Vector2> HqMeshUV2;     // one per strip point
    };

    bool IsCreated() const override { return isCreated_; }
    void SetIsCreated(bool value) override { isCreated_ = value; }

    LowTerrainParameters LowTerrainParams;
    HighTerrainParameters PathTerrainParams;
    MeshOptimizationParameters MeshOptimizationParams;
    TerrainDataParameters TerrainParams;

    // The low terrain and its chunks.
    void CreateMesh();
    void SplitMesh(Messi& messi);
    // The path strip and its pieces.
    void CreateHqMeshRuntime();
    void SplitHqMesh(Messi& messi);
    float GetHeight(int i, int j) const;
    // The weight of layer i at the sample at or below a grid position (0..1 both ways).
    float GetTextureWeight(float x01, float y01, int i) const;
    void SaveMeshToBeDestroyedWhenDestroyed(std::shared_ptr<engine::Mesh> mesh);
    const std::vector<std::shared_ptr<engine::Mesh>>& CreatedMeshes() const { return _createdMeshes; }

    // The first reason the stored data cannot be built (a size or count that would not advance the
    // chunking, divide by zero or read outside a map), or empty.
    std::string DataProblem() const;

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    engine::Transform& FirstChild();
    // Smooth normals of a builder's grid, shared across every chunk cut from it.
    static std::vector<engine::Vector3> GridNormals(Messi& messi);

    bool isCreated_ = false;
    bool enabledOnce_ = false;
    std::vector<std::shared_ptr<engine::Mesh>> _createdMeshes;
};

#define TB_TERRAIN_RECORD_TRAITS(T)                                                       \
    template <>                                                                           \
    struct engine::FieldTraits<T> {                                                       \
        static bool Read(T& value, const nlohmann::json& json, ReadContext& ctx);         \
        static void Clone(T& copy, const T& original, CloneContext&) { copy = original; } \
    }
TB_TERRAIN_RECORD_TRAITS(TerrainCreator::LowTerrainParameters);
TB_TERRAIN_RECORD_TRAITS(TerrainCreator::HighTerrainParameters);
TB_TERRAIN_RECORD_TRAITS(TerrainCreator::MeshOptimizationParameters);
TB_TERRAIN_RECORD_TRAITS(TerrainCreator::Serializable2dArray);
TB_TERRAIN_RECORD_TRAITS(TerrainCreator::Serializable3dArray);
TB_TERRAIN_RECORD_TRAITS(TerrainCreator::TerrainDataParameters);
#undef TB_TERRAIN_RECORD_TRAITS
