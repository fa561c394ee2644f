// Terrain: the grid from the stored height map, its chunks and their colliders, the path strip's pieces,
// texture weights, and stored data that cannot be built.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "construction/terrain/terrain_creator.h"
#include "engine/base/log.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "tests/construction/construction_fixture.h"

using engine::Vector2;
using engine::Vector3;
using Data = TerrainCreator::TerrainDataParameters;

namespace {

// A rows x cols height map with h(row, col) and uniform texture weights (1 - w, w).
Data Map(int rows, int cols, Vector3 size, const std::function<float(int, int)>& h, float w = 0.25f) {
    // The outer index of the height map is the row and the inner one the column, the same order in
    // which h is called, so h(1, 2) ends up in HeightMap[1].Array[2].
    Data d;
    d.Size = size;
    for (int r = 0; r < rows; ++r) {
        TerrainCreator::Serializable2dArray row;
        for (int c = 0; c < cols; ++c)
            row.Array.push_back(h(r, c));
        d.HeightMap.push_back(row);
    }
    // The weight grid stays 4 x 4 whatever rows and cols are. Each cell holds two layers that sum
    // to 1, so the default w gives 0.75 for layer 0 and 0.25 for layer 1 wherever the map is
    // sampled.
    for (int a = 0; a < 4; ++a) {
        TerrainCreator::Serializable3dArray column;
        for (int b = 0; b < 4; ++b)
            column.Array.push_back({{1.0f - w, w}});
        d.TextureMap.push_back(column);
    }
    return d;
}

// Paths start at the terrain object's first child, under which the built groups hang, so the
// terrain must have been built. A path that does not exist gives null, which the checks for absent
// groups rely on.
engine::Transform* Find(const TerrainCreator& terrain, const std::string& path) {
    return terrain.transform().GetChild(0)->Find(path);
}

// Gives null when the piece has no LOD0 child. Otherwise the pointer is borrowed from the
// renderer, which keeps the mesh alive, so it must not outlive the terrain.
const engine::Mesh* Lod(const TerrainCreator& terrain, const std::string& piece) {
    engine::Transform* t = Find(terrain, "LowMeshParent/" + piece + "/LOD0");
    return t != nullptr ? t->gameObject().GetComponent<engine::MeshRenderer>()->mesh.get() : nullptr;
}

// A set makes the comparison independent of child order. A null parent gives an empty set, so a
// missing group shows up as a failed comparison rather than a crash.
std::set<std::string> ChildNames(const engine::Transform* parent) {
    std::set<std::string> names;
    if (parent != nullptr)
        for (const engine::Transform* t : parent->Children())
            names.insert(t->gameObject().name());
    return names;
}

}  // namespace

class TerrainTest : public ConstructionTest {
protected:
    // The component is added while its object is inactive, so the data and any changes made by
    // configure are in place before the build. A test that omits configure passes an empty
    // function, which is skipped.
    TerrainCreator& Terrain(const Data& data, const std::function<void(TerrainCreator&)>& configure = {},
                            Vector3 position = {}) {
        engine::SceneObject& o = Inactive("Terrain", position);
        TerrainCreator& terrain = o.AddComponent<TerrainCreator>();
        terrain.TerrainParams = data;
        if (configure) configure(terrain);
        // Activation has to come last because it triggers the build; callers inspect the result
        // straight after this returns, without running a frame.
        o.SetActive(true);
        return terrain;
    }
};

// Three samples over 10 units make cells of 5 units, and the whole map fits into one chunk of 3 x
// 3 vertices. The heights are asymmetric, so swapped or mirrored axes would show.
TEST_F(TerrainTest, HeightsOfASmallMapLieOnTheGridAndItsColliders) {
    // h(row, col) fractions of Size.y = 2 over a 10 x 10 area: rows along forward (z), columns along right.
    const float h[3][3] = {{0.0f, 0.5f, 1.0f}, {0.25f, 0.75f, 0.5f}, {1.0f, 0.0f, 0.5f}};
    TerrainCreator& terrain = Terrain(Map(3, 3, Vector3(10, 2, 10), [&](int r, int c) { return h[r][c]; }));
    ASSERT_TRUE(terrain.IsCreated());
    EXPECT_EQ(ChildNames(Find(terrain, "LowMeshParent")), std::set<std::string>{"piece_0_0"});
    const engine::Mesh* mesh = Lod(terrain, "piece_0_0");
    ASSERT_NE(mesh, nullptr);
    // Fatal on mismatch, since the loop below indexes nine vertices.
    ASSERT_EQ(mesh->vertexCount(), 9);
    // Each ring is a row of the grid from the far column back to the near one; the first ring is the
    // grid's first column ring's first point, the far row.
    for (int ring = 0; ring < 3; ++ring) {
        for (int k = 0; k < 3; ++k) {
            // Both indices run backwards: vertex 0 is row 2, column 2, at (10, 1, 10), and vertex
            // 5 (ring 1, k 2) is row 1, column 0, at (0, 0.5, 5).
            const int row = 2 - ring, col = 2 - k;
            const Vector3 v = mesh->vertices()[static_cast<std::size_t>(ring * 3 + k)];
            EXPECT_NEAR(v.x, 5.0f * col, 1e-4f);
            EXPECT_NEAR(v.z, 5.0f * row, 1e-4f);
            EXPECT_NEAR(v.y, 2.0f * h[row][col], 1e-4f);
        }
    }
    EXPECT_NEAR(mesh->uv2()[0].y, 0.25f, 1e-5f) << "layer 1's weight in the second channel";
    ASSERT_NE(
        Find(terrain, "LowMeshParent/piece_0_0/LOD0")->gameObject().GetComponent<engine::MeshCollider>(),
        nullptr);
    // No path strip was asked for, so its group must not exist at all, not even empty.
    EXPECT_EQ(Find(terrain, "HqMeshParent"), nullptr);

    // The ground faces up: a ray from above lands on the heights, between samples on the triangles.
    Frames(1);
    engine::RaycastHit hit;
    // The ray falls on the middle sample, h[1][1] = 0.75, which is 1.5 high. Starting at 10 with a
    // reach of 20, it would also hit ground that was too low, and the height check would then
    // report it.
    ASSERT_TRUE(engine::Physics::Raycast(Vector3(5, 10, 5), Vector3::down(), hit, 20.0f));
    EXPECT_NEAR(hit.point.y, 2.0f * 0.75f, 1e-3f);
    EXPECT_GT(hit.normal.y, 0.0f);
    // This point is 0.1 from the corner of row 0, column 2, whose height is 2. The neighbouring
    // samples are 1 lower at 5 units away, so the surface drops by at most about 0.04 here, within
    // the tolerance.
    ASSERT_TRUE(engine::Physics::Raycast(Vector3(9.9f, 10, 0.1f), Vector3::down(), hit, 20.0f));
    EXPECT_NEAR(hit.point.y, 2.0f * 1.0f, 0.05f);
}

TEST_F(TerrainTest, ChunksShareTheirBorderRowsAndTheLastTakesTheRest) {
    // 61 rows over 600 units in chunks of 60: 6 rows a chunk.
    TerrainCreator& terrain = Terrain(Map(61, 2, Vector3(60, 1, 600), [](int, int) { return 0.0f; }));
    // Rows are 10 units apart, hence 60 / 10 = 6 rows a chunk. Going on from chunk 1's rows 5 to
    // 11, chunk 8 covers 47 to 53, and the remaining rows up to 60 form one larger chunk numbered
    // 10.
    std::set<std::string> expected;
    for (int row : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10})
        expected.insert("piece_" + std::to_string(row) + "_1");
    EXPECT_EQ(ChildNames(Find(terrain, "LowMeshParent")), expected) << "no chunk row numbered 9";
    // Six row steps need seven rows of vertices, as both ends are included, times the map's two
    // columns.
    EXPECT_EQ(Lod(terrain, "piece_0_1")->vertexCount(), 7 * 2) << "rows 0 to 6";
    EXPECT_EQ(Lod(terrain, "piece_1_1")->vertexCount(), 7 * 2) << "rows 5 to 11";
    EXPECT_EQ(Lod(terrain, "piece_10_1")->vertexCount(), 8 * 2) << "rows 53 to 60";
}

TEST_F(TerrainTest, APathStripIsCutIntoPiecesThatCarryTheColliders) {
    Data data = Map(3, 3, Vector3(60, 1, 60), [](int, int) { return 0.0f; });
    data.HqMeshPointListHorizontalLength = 2;
    data.HqMeshUvScale = 10.0f;
    // Five rings, 30 apart along z, each with two points from x = 90 to x = 110. The strip
    // therefore lies beside the 60 x 60 low terrain, and each point gets one UV2 entry in the same
    // order.
    for (int ring = 0; ring < 5; ++ring) {
        data.HqMeshPoints.push_back(Vector3(90, 0.5f, 30.0f * ring));
        data.HqMeshPoints.push_back(Vector3(110, 0.5f, 30.0f * ring));
        data.HqMeshUV2.insert(data.HqMeshUV2.end(), {Vector2(0, 1), Vector2(1, 1)});
    }
    // The strip's points come with the data, but the switch that has it built is in the
    // component's path parameters, so it is set through configure before activation.
    TerrainCreator& terrain =
        Terrain(data, [](TerrainCreator& t) { t.PathTerrainParams.DrawHighTerrain = true; });
    ASSERT_TRUE(terrain.IsCreated());
    EXPECT_EQ(ChildNames(Find(terrain, "HqMeshParent")), (std::set<std::string>{"split_0", "split_1"}));
    for (const char* name : {"split_0", "split_1"}) {
        const engine::SceneObject& piece = Find(terrain, std::string("HqMeshParent/") + name)->gameObject();
        // Rings 0-2 (ring 2 lies 60 from the anchor), then rings 2-4.
        EXPECT_EQ(piece.GetComponent<engine::MeshRenderer>()->mesh->vertexCount(), 6);
        EXPECT_NE(piece.GetComponent<engine::MeshCollider>(), nullptr);
        EXPECT_FALSE(piece.GetComponent<engine::MeshRenderer>()->castShadows);
    }
    const auto& second =
        Find(terrain, "HqMeshParent/split_1")->gameObject().GetComponent<engine::MeshRenderer>()->mesh;
    const auto& first =
        Find(terrain, "HqMeshParent/split_0")->gameObject().GetComponent<engine::MeshRenderer>()->mesh;
    // Both indices mean the first point of ring 2, which the two pieces share: it opens the second
    // piece and sits at 2 rings x 2 points = 4 in the first. Unequal values would show as a
    // texture jump at the seam.
    EXPECT_FLOAT_EQ(second->uv()[0].y, first->uv()[4].y) << "the texture runs on across pieces";
    const engine::Transform* chunk = Find(terrain, "LowMeshParent")->GetChild(0)->Find("LOD0");
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk->gameObject().GetComponent<engine::MeshCollider>(), nullptr)
        << "the strip collides instead of the low terrain";
}

TEST_F(TerrainTest, TextureWeightsReadTheSampleAtOrBelowAPosition) {
    Data data = Map(2, 2, Vector3(10, 1, 10), [](int, int) { return 0.0f; });
    // The 4 x 4 weights from Map must go first, or the new columns would be appended behind them
    // and every index would be off by four.
    data.TextureMap.clear();
    // Each cell stores its own two indices as its weights, so the value returned for layer 0 or 1
    // tells which cell was read.
    for (int a = 0; a < 100; ++a) {
        TerrainCreator::Serializable3dArray column;
        for (int b = 0; b < 100; ++b)
            column.Array.push_back({{static_cast<float>(a), static_cast<float>(b)}});
        data.TextureMap.push_back(column);
    }
    TerrainCreator& terrain = Terrain(data);
    // Position 1 must give the last cell, 99, and not run one past the end.
    EXPECT_EQ(terrain.GetTextureWeight(1.0f, 1.0f, 0), 99.0f);
    EXPECT_EQ(terrain.GetTextureWeight(1.0f, 1.0f, 1), 99.0f);
    // Positions scale by 99, the last index: 0.5 gives 49.5 and 0.25 gives 24.75. Both are cut
    // down to 49 and 24, not rounded or blended.
    EXPECT_EQ(terrain.GetTextureWeight(0.5f, 0.25f, 0), 49.0f);
    EXPECT_EQ(terrain.GetTextureWeight(0.5f, 0.25f, 1), 24.0f);
}

TEST_F(TerrainTest, StoredDataThatCannotBeBuiltIsRefusedAtLoad) {
    const auto flat = [](int, int) { return 0.0f; };
    struct Case {
        const char* name;
        Data data;
        std::function<void(TerrainCreator&)> configure;
        const char* message;
    };
    // Only row 1 is shortened, so the fault can be found only by comparing rows with each other.
    Data ragged = Map(3, 3, Vector3(10, 1, 10), flat);
    ragged.HeightMap[1].Array.pop_back();
    Data noWeights = Map(3, 3, Vector3(10, 1, 10), flat);
    noWeights.TextureMap.clear();
    // One cell in the middle of the grid loses its second layer while the others keep two, so
    // looking at the first cell alone would not find it.
    Data oneLayer = Map(3, 3, Vector3(10, 1, 10), flat);
    oneLayer.TextureMap[2].Array[1].Array = {1.0f};
    Data strip = Map(3, 3, Vector3(10, 1, 10), flat);
    strip.HqMeshPoints = {Vector3(0, 0, 0), Vector3(1, 0, 0)};
    strip.HqMeshUV2 = {Vector2(0, 0), Vector2(0, 0)};
    // Two points cannot be split into rows of three. The plain strip keeps the default row length,
    // which its case below expects to be refused as 0.
    Data oddStrip = strip;
    oddStrip.HqMeshPointListHorizontalLength = 3;
    const auto withStrip = [](TerrainCreator& t) { t.PathTerrainParams.DrawHighTerrain = true; };
    const std::vector<Case> cases = {
        {"no heights", Data{}, {}, "ERROR: HeightMap null!!!"},
        {"one row", Map(1, 3, Vector3(10, 1, 10), flat), {}, "two rows or more"},
        {"one column", Map(3, 1, Vector3(10, 1, 10), flat), {}, "two columns or more"},
        {"ragged rows", ragged, {}, "not as long as row 0"},
        {"grid size 0", Map(3, 3, Vector3(10, 1, 10), flat),
         [](TerrainCreator& t) { t.MeshOptimizationParams.LowTerrainGridSize = 0.0f; }, "LowTerrainGridSize"},
        {"grid finer than a cell", Map(3, 3, Vector3(600, 1, 600), flat),
         [](TerrainCreator& t) { t.MeshOptimizationParams.LowTerrainGridSize = 1.0f; },
         "smaller than one grid cell"},
        {"no size", Map(3, 3, Vector3(0, 1, 10), flat), {}, "size must be positive"},
        {"no texture map", noWeights, {}, "Indexing error???"},
        {"one layer", oneLayer, {}, "Indexing error???"},
        {"strip rows of 0 points", strip, withStrip, "HqMeshPointListHorizontalLength"},
        {"strip rows that do not divide", oddStrip, withStrip, "whole number of rows"},
    };
    // Each case is built 100 units further along x, which keeps the terrains apart.
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made inside the loop and before the terrain, so it holds the messages of this case's
        // build and a match cannot come from an earlier case.
        engine::LogCapture log;
        TerrainCreator& terrain = Terrain(c.data, c.configure, Vector3(x += 100.0f, 0, 0));
        EXPECT_TRUE(log.Contains(c.message)) << (log.Lines().empty() ? "" : log.Lines().back());
        EXPECT_FALSE(terrain.IsCreated());
        // A refusal must also leave no meshes behind.
        EXPECT_EQ(terrain.CreatedMeshes().size(), 0u);
    }
}
