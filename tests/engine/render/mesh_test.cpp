#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/log.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_builder.h"

namespace engine {
namespace {

// Every triangle of a primitive must be wound clockwise seen from outside: its face normal agrees with the
// normals of its corners, which point away from the centre for closed shapes.
struct PrimitiveCase {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    Vector3 size;  // expected bounds size
    bool closed;
};

TEST(MeshBuilderTest, PrimitivesFaceOutwardWithUnitNormalsAndExpectedBounds) {
    const PrimitiveCase cases[] = {
        {"cube", MeshBuilder::Cube(), {1, 1, 1}, true},
        {"box", MeshBuilder::Cube({2, 4, 6}), {2, 4, 6}, true},
        {"sphere", MeshBuilder::Sphere(), {1, 1, 1}, true},
        {"capsule", MeshBuilder::Capsule(), {1, 2, 1}, true},
        {"cylinder", MeshBuilder::Cylinder(), {1, 2, 1}, true},
        {"plane", MeshBuilder::Plane(), {10, 0, 10}, false},
        {"quad", MeshBuilder::Quad(), {1, 1, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh& m = *c.mesh;
        ASSERT_GT(m.vertexCount(), 0);
        ASSERT_EQ(m.normals().size(), m.vertices().size());
        ASSERT_EQ(m.uv().size(), m.vertices().size());
        const Vector3 size = m.bounds().Size();
        EXPECT_NEAR(size.x, c.size.x, 1e-4f);
        EXPECT_NEAR(size.y, c.size.y, 1e-4f);
        EXPECT_NEAR(size.z, c.size.z, 1e-4f);
        for (const Vector3& n : m.normals())
            EXPECT_NEAR(n.Magnitude(), 1.0f, 1e-4f);
        const auto& tris = m.GetTriangles();
        ASSERT_EQ(tris.size() % 3, 0u);
        int wrong = 0;
        for (size_t t = 0; t < tris.size(); t += 3) {
            const Vector3 a = m.vertices()[tris[t]], b = m.vertices()[tris[t + 1]],
                          d = m.vertices()[tris[t + 2]];
            const Vector3 face = Vector3::Cross(b - a, d - a);
            const Vector3 vn = m.normals()[tris[t]] + m.normals()[tris[t + 1]] + m.normals()[tris[t + 2]];
            if (Vector3::Dot(face, vn) <= 0) ++wrong;
            if (c.closed && Vector3::Dot(face, (a + b + d) * (1.0f / 3) - m.bounds().center) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(MeshBuilderTest, QuadFacesADefaultCamera) {
    // A camera at -z looking along +z sees the quad's front, so its normal points to -z.
    const auto quad = MeshBuilder::Quad();
    for (const Vector3& n : quad->normals())
        EXPECT_EQ(n, Vector3::back());
}

TEST(MeshTest, RecalculateNormalsAveragesSharedVerticesAndFollowsWinding) {
    Mesh m;
    // Two triangles folded along the x axis: one in the xy plane facing -z, one in the xz plane facing +y.
    m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    ASSERT_TRUE(m.SetTriangles({0, 2, 1, 0, 3, 1}));
    m.RecalculateNormals();
    EXPECT_EQ(m.normals()[2], Vector3::back());
    EXPECT_EQ(m.normals()[3], Vector3::up());
    const float h = std::sqrt(0.5f);
    EXPECT_EQ(m.normals()[0], Vector3(0, h, -h));  // shared corner: equal-area faces averaged
}

TEST(MeshTest, BoundsFollowVerticesAndRecalculateAfterEdits) {
    Mesh m;
    m.SetVertices({{-1, 2, 3}, {4, -5, 6}, {0, 0, -7}});
    EXPECT_EQ(m.bounds().Min(), Vector3(-1, -5, -7));
    EXPECT_EQ(m.bounds().Max(), Vector3(4, 2, 6));
    m.SetBounds(Bounds(Vector3::zero(), Vector3::zero()));
    m.RecalculateBounds();
    EXPECT_EQ(m.bounds().center, Vector3(1.5f, -1.5f, -0.5f));
    m.Clear();
    EXPECT_EQ(m.vertexCount(), 0);
    EXPECT_EQ(m.bounds().Size(), Vector3::zero());
}

TEST(MeshTest, RejectsBadTrianglesAndKeepsTheOldOnes) {
    LogCapture capture;
    Mesh m;
    m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    ASSERT_TRUE(m.SetTriangles({0, 2, 1}));
    EXPECT_FALSE(m.SetTriangles({0, 1, 3}));     // index past the vertices
    EXPECT_FALSE(m.SetTriangles({0, 1}));        // not whole triangles
    EXPECT_FALSE(m.SetTriangles({0, 1, 2}, 1));  // no such submesh
    EXPECT_EQ(m.GetTriangles(), (std::vector<uint32_t>{0, 2, 1}));
    EXPECT_EQ(capture.Count(LogLevel::Error), 3u);
}

TEST(MeshTest, SubmeshesAndIndexFormat) {
    Mesh m;
    std::vector<Vector3> many(70000, Vector3::zero());
    m.SetVertices(many);
    // 16-bit indices cannot reach vertex 69999: the mesh widens instead of wrapping.
    EXPECT_EQ(m.indexFormat(), IndexFormat::UInt32);
    {
        LogCapture capture;
        EXPECT_FALSE(m.SetIndexFormat(IndexFormat::UInt16));
    }
    m.SetSubMeshCount(2);
    ASSERT_TRUE(m.SetTriangles({0, 1, 2}, 0));
    ASSERT_TRUE(m.SetTriangles({69997, 69998, 69999}, 1));
    EXPECT_EQ(m.triangles(), (std::vector<uint32_t>{0, 1, 2, 69997, 69998, 69999}));
    const uint64_t before = m.version();
    m.SetUVs({});
    EXPECT_GT(m.version(), before);
}

TEST(MeshTest, TangentsPointAlongU) {
    const auto quad = MeshBuilder::Quad();
    ASSERT_EQ(quad->tangents().size(), 4u);
    for (const Vector4& t : quad->tangents()) {
        EXPECT_NEAR(t.x, 1, 1e-5f);
        EXPECT_NEAR(std::fabs(t.w), 1, 1e-5f);
    }
}

}  // namespace
}  // namespace engine
