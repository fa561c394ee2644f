// The terrain's build on first enable: the checks of the stored maps, the low grid and the path strip.
#include "construction/terrain/terrain_creator.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/render/mesh.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// Turns the stored height map, texture weights and path points into terrain meshes, once per
// component. OnEnable first has DataProblem vet the data, because the builders index the maps and
// divide by their sizes without checking again. CreateMesh and CreateHqMeshRuntime then each fill
// a Messi with rings of vertices and matching second texture coordinates, compute normals over the
// whole grid, and pass it on to be split into pieces. Meshes saved in _createdMeshes are cleared
// in OnDestroy.
bool Positive(float v) {
    return std::isfinite(v) && v > 0.0f;
}

}  // namespace

void TerrainCreator::OnEnable() {
    if (enabledOnce_) return;
    // Set before the checks, so data that fails them is not tried again on a later enable.
    enabledOnce_ = true;
    if (TerrainParams.HeightMap.empty()) {
        engine::Log::Error(
            "ERROR: HeightMap null!!! The terrain of '{}' has no stored heights; please tell the level's "
            "developers which level this is.",
            name());
        return;
    }
    if (const std::string problem = DataProblem(); !problem.empty()) {
        engine::Log::Error("TerrainCreator '{}': {}; the terrain is not built", name(), problem);
        return;
    }
    CreateMesh();
    CreateHqMeshRuntime();
    isCreated_ = true;
}

void TerrainCreator::OnDestroy() {
    for (auto it = _createdMeshes.rbegin(); it != _createdMeshes.rend(); ++it)
        if (*it) (*it)->Clear();
    _createdMeshes.clear();
}

// The order of the checks matters: sizes are proved before any element is read, and row 0 sets the
// length that every other row must match.
std::string TerrainCreator::DataProblem() const {
    const TerrainDataParameters& t = TerrainParams;
    const std::size_t rows = t.HeightMap.size();
    // Two is the least that works because CreateMesh divides by rows - 1 and cols - 1.
    if (rows < 2) return "the height map needs two rows or more";
    const std::size_t cols = t.HeightMap[0].Array.size();
    if (cols < 2) return "the height map needs two columns or more";
    for (std::size_t r = 0; r < rows; ++r) {
        if (t.HeightMap[r].Array.size() != cols)
            return "height map row " + std::to_string(r) + " is not as long as row 0";
        for (float h : t.HeightMap[r].Array)
            if (!std::isfinite(h))
                return "height map row " + std::to_string(r) + " holds a value that is not a number";
    }
    // Positive turns down NaN and infinity as well as zero. Size.y need only be finite, and a
    // height scale of 0 gives a flat terrain.
    if (!Positive(t.Size.x) || !Positive(t.Size.z) || !std::isfinite(t.Size.y))
        return "the terrain size must be positive";
    const float grid = MeshOptimizationParams.LowTerrainGridSize;
    if (!Positive(grid)) return "LowTerrainGridSize must be positive";
    // The chunking advances by whole rows and columns: at least one of each per chunk.
    if (std::floor(static_cast<float>(rows) / (t.Size.z / grid)) < 1.0f ||
        std::floor(static_cast<float>(cols) / (t.Size.x / grid)) < 1.0f)
        return "LowTerrainGridSize is smaller than one grid cell";
    // The texture map may differ in resolution from the height map, since it is sampled by
    // fractions; it only has to be rectangular itself.
    if (t.TextureMap.empty()) return "Indexing error??? the texture map is empty";
    const std::size_t texRows = t.TextureMap[0].Array.size();
    for (std::size_t a = 0; a < t.TextureMap.size(); ++a) {
        if (t.TextureMap[a].Array.empty() || t.TextureMap[a].Array.size() != texRows)
            return "Indexing error??? texture map column " + std::to_string(a) +
                   " is not as long as column 0";
        // CreateMesh reads layers 0 and 1 for each vertex, hence at least two weights.
        for (const Serializable2dArray& weights : t.TextureMap[a].Array)
            if (weights.Array.size() < 2)
                return "Indexing error??? texture map column " + std::to_string(a) + " lacks layer weights";
    }
    // The strip's data is checked only when the strip is drawn, so unused strip data cannot block
    // the low terrain.
    if (PathTerrainParams.DrawHighTerrain) {
        const int k = t.HqMeshPointListHorizontalLength;
        // Must precede the remainder below, which would otherwise divide by zero.
        if (k < 1) return "HqMeshPointListHorizontalLength must be 1 or more";
        // CreateHqMeshRuntime copies k points at a time: 12 points with k = 4 make three rows,
        // while 13 would send the last copy past the end.
        if (t.HqMeshPoints.size() % static_cast<std::size_t>(k) != 0)
            return "the path strip's point count is not a whole number of rows";
        if (t.HqMeshUV2.size() != t.HqMeshPoints.size())
            return "the path strip needs one HqMeshUV2 per point";
        if (!Positive(MeshOptimizationParams.HighTerrainGridLength))
            return "HighTerrainGridLength must be positive";
    }
    return {};
}

// Creates the container on first need; afterwards whichever child stands first is used.
engine::Transform& TerrainCreator::FirstChild() {
    if (transform().ChildCount() == 0) {
        engine::SceneObject& stuff = engine::CreateObject("CreatedStuff", gameObject().scene());
        stuff.transform().SetParent(&transform(), false);
    }
    return *transform().GetChild(0);
}

// Takes the row along forward first and the sample along right second, the reverse of
// GetTextureWeight's order. There is no bounds check, so callers must stay inside the map.
float TerrainCreator::GetHeight(int i, int j) const {
    return TerrainParams.HeightMap[static_cast<std::size_t>(i)].Array[static_cast<std::size_t>(j)];
}

float TerrainCreator::GetTextureWeight(float x01, float y01, int i) const {
    const auto& map = TerrainParams.TextureMap;
    const int a = static_cast<int>(static_cast<float>(map.size() - 1) * x01);
    const int columns = static_cast<int>(map.size());
    // Column a is looked into only if it exists; otherwise rows is 0 and the test below rejects
    // the position.
    const int rows =
        a >= 0 && a < columns ? static_cast<int>(map[static_cast<std::size_t>(a)].Array.size()) : 0;
    const int b = static_cast<int>(static_cast<float>(rows - 1) * y01);
    if (a < 0 || a >= columns || b < 0 || b >= rows) {
        engine::Log::Error(
            "Indexing error??? {}, {}; please tell the level's developers which level this is.", a, b);
        return 0.0f;
    }
    const auto& weights = map[static_cast<std::size_t>(a)].Array[static_cast<std::size_t>(b)].Array;
    return i >= 0 && i < static_cast<int>(weights.size()) ? weights[static_cast<std::size_t>(i)] : 0.0f;
}

void TerrainCreator::SaveMeshToBeDestroyedWhenDestroyed(std::shared_ptr<engine::Mesh> mesh) {
    _createdMeshes.push_back(std::move(mesh));
}

// Lets a temporary mesh compute the normals, one per vertex in the order of messi.Vertices. It has
// to run on the whole grid, before splitting, or vertices on a cut would be shaded from one side
// only.
std::vector<Vector3> TerrainCreator::GridNormals(Messi& messi) {
    messi.CheckVertices();
    engine::Mesh mesh;
    mesh.SetVertices(messi.Vertices);
    mesh.SetTriangles(std::vector<uint32_t>(messi.Tris.begin(), messi.Tris.end()));
    mesh.RecalculateNormals();
    return mesh.normals();
}

void TerrainCreator::CreateMesh() {
    const TerrainDataParameters& t = TerrainParams;
    if (t.HeightMap.empty()) return;
    Messi messi;
    messi.UvScale = LowTerrainParams.UvScale;
    const int rows = static_cast<int>(t.HeightMap.size());
    const int cols = static_cast<int>(t.HeightMap[0].Array.size());
    const Vector3 p = transform().Position(), r = transform().Right(), u = transform().Up(),
                  f = transform().Forward();
    std::vector<Vector3> ring(static_cast<std::size_t>(rows));
    std::vector<Vector2> weights(static_cast<std::size_t>(rows));
    // The outer loop walks along right and each ring holds one full column, so ring and weights
    // are overwritten on each pass.
    for (int i = 0; i < cols; ++i) {
        const float x = static_cast<float>(i) / static_cast<float>(cols - 1);
        // Each column runs from the far row to the near one, so the grid's triangles face up.
        for (int j = 0; j < rows; ++j) {
            const float z = static_cast<float>(j) / static_cast<float>(rows - 1);
            // Reverses the column: with 3 rows, j = 0 fills slot 2 and j = 2 fills slot 0.
            // Position and weights share the slot so that they stay paired.
            const auto at = static_cast<std::size_t>(rows - 1 - j);
            // A stored height of 0.5 with a Size.y of 40 raises the vertex 20 units along up.
            ring[at] = p + r * (t.Size.x * x) + u * (GetHeight(j, i) * t.Size.y) + f * (t.Size.z * z);
            weights[at] = Vector2(GetTextureWeight(x, z, 0), GetTextureWeight(x, z, 1));
        }
        messi.AddVertices(ring, false, false, i == cols - 1, true);
        messi.UV2s.insert(messi.UV2s.end(), weights.begin(), weights.end());
    }
    messi.Material = LowTerrainParams.Material;
    messi.Normals = GridNormals(messi);
    SplitMesh(messi);
}

// Uses the stored points as they are, without the component's transform, unlike CreateMesh.
void TerrainCreator::CreateHqMeshRuntime() {
    if (!PathTerrainParams.DrawHighTerrain) return;
    const TerrainDataParameters& t = TerrainParams;
    Messi messi;
    messi.UvScale = t.HqMeshUvScale;
    // Only logs; the strip is still built, as its spacing comes from the stored points.
    if (PathTerrainParams.TriSize < 0.01f) engine::Log::Error("ERROR: Too small tri size!!!!");
    const auto k = static_cast<std::size_t>(t.HqMeshPointListHorizontalLength);
    const std::size_t count = t.HqMeshPoints.size();
    // Advances one stored row per step: with 12 points and k = 4, s is 0, 4 and 8, and only 8 is
    // flagged as the last row.
    for (std::size_t s = 0; s < count; s += k) {
        const std::vector<Vector3> ring(t.HqMeshPoints.begin() + static_cast<std::ptrdiff_t>(s),
                                        t.HqMeshPoints.begin() + static_cast<std::ptrdiff_t>(s + k));
        messi.AddVertices(ring, false, false, s + k >= count, true);
        // The same range is copied from HqMeshUV2 as from the points, which keeps one entry per
        // vertex.
        messi.UV2s.insert(messi.UV2s.end(), t.HqMeshUV2.begin() + static_cast<std::ptrdiff_t>(s),
                          t.HqMeshUV2.begin() + static_cast<std::ptrdiff_t>(s + k));
    }
    messi.Material = PathTerrainParams.Material;
    messi.Normals = GridNormals(messi);
    SplitHqMesh(messi);
}

// Lists the authored records only; build state such as enabledOnce_ and _createdMeshes is left
// out.
REFLECT(TerrainCreator, FIELD(LowTerrainParams), FIELD(PathTerrainParams), FIELD(MeshOptimizationParams),
        FIELD(TerrainParams));
