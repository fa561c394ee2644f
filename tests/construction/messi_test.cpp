// The mesh builder's tables: ring indices and texture coordinates, caps, merging, the finished mesh and
// its colliders; and the box-beam primitive built on it.
#include <cmath>
#include <vector>

#include "construction/box_beam.h"
#include "construction/messi.h"
#include "engine/base/log.h"
#include "engine/physics/colliders.h"
#include "engine/render/mesh.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "tests/construction/construction_fixture.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// A strip of 2-point rings, width w, rings `spacing` apart along +z.
Messi Strip(int rings, float w, float spacing) {
    Messi m;
    for (int e = 0; e < rings; ++e) {
        const float z = spacing * static_cast<float>(e);
        // The flags after the points mean: closed ring, sharp edges, dontAddTris, and texture
        // coordinates by distance. The last ring must not add triangles, because they would point
        // to a ring that never comes.
        m.AddVertices({Vector3(-w / 2, 0, z), Vector3(w / 2, 0, z)}, false, false, e == rings - 1, true);
    }
    return m;
}

// Starts at the top left corner and goes clockwise as seen with x to the right and y up. The
// expected index tables rely on this order.
std::vector<Vector3> Square(float z, float side = 1.0f) {
    return {Vector3(0, 0, z), Vector3(side, 0, z), Vector3(side, -side, z), Vector3(0, -side, z)};
}

}  // namespace

TEST(MessiTest, SmoothStripIndicesAndTextureCoordinates) {
    Messi m = Strip(3, 2.0f, 1.0f);
    ASSERT_EQ(m.Vertices.size(), 6u);
    // Each ring's quad points forward to the next ring; the last ring (dontAddTris) adds none.
    EXPECT_EQ(m.Tris, (std::vector<int>{0, 2, 1, 2, 3, 1, 2, 4, 3, 4, 5, 3}));
    ASSERT_EQ(m.UVs.size(), 6u);
    for (int e = 0; e < 3; ++e) {
        SCOPED_TRACE(e);
        EXPECT_FLOAT_EQ(m.UVs[2 * e].x, 0.0f);
        EXPECT_FLOAT_EQ(m.UVs[2 * e + 1].x, 1.0f);
        // v grows by ring spacing over ring width.
        EXPECT_FLOAT_EQ(m.UVs[2 * e].y, 0.5f * static_cast<float>(e));
    }
    EXPECT_EQ(m.Count(), 2);

    Messi scaled;
    scaled.UvScale = 2.0f;
    scaled.AddVertices({Vector3(0, 0, 0), Vector3(2, 0, 0)}, false, false, false, true);
    scaled.AddVertices({Vector3(0, 0, 4), Vector3(2, 0, 4)}, false, false, true, true);
    EXPECT_FLOAT_EQ(scaled.UVs[1].x, 0.5f) << "u reaches 1 / UvScale";
    // The ring is 2 wide and the next one 4 away: 4 / 2 = 2 ring lengths, divided by a UvScale of
    // 2 gives 1.
    EXPECT_FLOAT_EQ(scaled.UVs[3].y, 1.0f) << "one repeat spans UvScale ring lengths";
}

TEST(MessiTest, ClosedRingsNonLoopingTextureAndSharpRings) {
    Messi closed;
    closed.AddVertices(Square(0), true, false, true, true);
    // dontAddTris drops the open quads but not the closing one.
    EXPECT_EQ(closed.Tris, (std::vector<int>{3, 7, 0, 7, 4, 0}));

    Messi plain;
    plain.InvertUV = true;
    plain.AddVertices({Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(3, 0, 0)}, false, false, false, false);
    // The middle of three points gets 1 / (3 - 1) = 0.5 by its index, although it lies only a
    // third of the way along the ring. The swap then moves that value from u to v.
    EXPECT_EQ(plain.UVs[1], Vector2(0.0f, 0.5f)) << "i / (N - 1), swapped by InvertUV";

    Messi sharp;
    sharp.AddVertices(Square(0), true, true, false, true);
    EXPECT_TRUE(sharp.Vertices.empty()) << "the first sharp ring only stores itself";
    sharp.AddVertices(Square(2), true, true, false, true);
    // Four faces x two triangles x three corners = 24. Vertices aren't shared between triangles,
    // which keeps the edges hard when normals are computed.
    ASSERT_EQ(sharp.Vertices.size(), 24u) << "four faces of two own triangles each";
    EXPECT_EQ(sharp.Tris.size(), 24u);
    EXPECT_EQ(sharp.Vertices[0], Vector3(0, 0, 0));
    EXPECT_EQ(sharp.Vertices[1], Vector3(0, 0, 2));
    EXPECT_EQ(sharp.Vertices[2], Vector3(1, 0, 0));
    // Ring length 3 (the closing side is not counted); the second ring lies 2 further along.
    EXPECT_FLOAT_EQ(sharp.UVs[1].y, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(sharp.UVs[2].x, 1.0f / 3.0f);
}

TEST(MessiTest, CapsOnlyForFourPointRings) {
    Messi sharp;
    sharp.AddVertices(Square(0), true, true, false, true);
    sharp.AddVertices(Square(2), true, true, false, true);
    const int n = static_cast<int>(sharp.Vertices.size());
    sharp.FillEnds(true);
    // Each cap is two triangles with corners of their own, so the two caps add 2 x 2 x 3 = 12
    // vertices.
    ASSERT_EQ(sharp.Vertices.size(), static_cast<std::size_t>(n + 12));
    const std::vector<int> caps(sharp.Tris.end() - 12, sharp.Tris.end());
    EXPECT_EQ(caps, (std::vector<int>{n, n + 1, n + 2, n + 3, n + 4, n + 5, n + 6, n + 8, n + 7, n + 9,
                                      n + 11, n + 10}))
        << "the end cap is wound the other way";
    EXPECT_EQ(sharp.UVs[static_cast<std::size_t>(n + 1)], Vector2(0, 1));
    EXPECT_EQ(sharp.Vertices[static_cast<std::size_t>(n + 6)], Vector3(0, 0, 2))
        << "the end cap at the last ring";

    Messi smooth;
    smooth.AddVertices(Square(0), false, false, false, true);
    smooth.AddVertices(Square(1), false, false, true, true);
    const std::size_t tris = smooth.Tris.size();
    smooth.FillEnds(false);
    // Without sharp edges the caps reuse the ring's own vertices: 0 to 3 at the start and 4 to 7
    // at the end. They add indices but no vertices.
    EXPECT_EQ(std::vector<int>(smooth.Tris.begin() + static_cast<long>(tris), smooth.Tris.end()),
              (std::vector<int>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));

    for (int points : {2, 3}) {
        Messi other;
        const std::vector<Vector3> square = Square(0);
        const std::vector<Vector3> ring(square.begin(), square.begin() + points);
        other.AddVertices(ring, false, false, false, true);
        other.AddVertices(ring, false, false, true, true);
        // A full copy, so that both ways of filling can be shown to leave the builder as it was.
        const Messi before = other;
        other.FillEnds(false);
        other.FillEnds(true);
        EXPECT_EQ(other.Tris, before.Tris) << points << "-point rings get no caps";
        EXPECT_EQ(other.Vertices.size(), before.Vertices.size());
    }
}

TEST(MessiTest, MergingShiftsTheOtherBuildersIndicesInPlace) {
    Messi a = Strip(2, 1.0f, 1.0f);
    Messi b = Strip(2, 1.0f, 1.0f);
    b.Normals.assign(b.Vertices.size(), Vector3::up());
    // Kept because AddMessi rewrites the indices of the builder passed to it.
    const std::vector<int> original = b.Tris;
    a.AddMessi(b);
    ASSERT_EQ(b.Tris.size(), original.size());
    for (std::size_t i = 0; i < original.size(); ++i)
        EXPECT_EQ(b.Tris[i], original[i] + 4);
    EXPECT_EQ(a.Vertices.size(), 8u);
    EXPECT_EQ(std::vector<int>(a.Tris.end() - 6, a.Tris.end()), b.Tris);
    EXPECT_EQ(a.UVs.size(), 8u);
    // Only b had normals, so the list covers 4 of the 8 vertices and can't be read with a vertex
    // index.
    EXPECT_EQ(a.Normals.size(), 4u) << "normals come only with the builder that had them";
}

TEST(MessiTest, CoincidentRingsAndAZeroScaleStayFinite) {
    Messi m;
    // A zero scale and rings whose points coincide would both end up as divisors in the texture
    // coordinates. The second builder below does the same through the sharp path.
    m.UvScale = 0.0f;
    m.AddVertices({Vector3(1, 1, 1), Vector3(1, 1, 1)}, false, false, false, true);
    m.AddVertices({Vector3(1, 1, 2), Vector3(1, 1, 2)}, false, false, true, true);
    Messi sharp;
    sharp.AddVertices(std::vector<Vector3>(4, Vector3::zero()), true, true, false, true);
    sharp.AddVertices(std::vector<Vector3>(4, Vector3::zero()), true, true, false, true);
    for (const Messi* messi : {&m, &sharp})
        for (const Vector2& uv : messi->UVs)
            EXPECT_TRUE(std::isfinite(uv.x) && std::isfinite(uv.y));
}

TEST(BoxBeamTest, CornersCoordinatesAndCounts) {
    Messi m;
    EXPECT_TRUE(AppendBoxBeam(m, Vector3(0, 0, 0), Vector3(0, 0, 2), Vector3::up(), 0.1f, 0.1f, false, 1.0f));
    // Without caps a box is two rings of four corners that share vertices: 8 vertices and four
    // sides of 6 indices.
    ASSERT_EQ(m.Vertices.size(), 8u);
    EXPECT_EQ(m.Tris.size(), 24u);
    EXPECT_EQ(m.UVs.size(), 8u);
    // Width and height are full sizes, so a corner lies half of 0.1 from the axis.
    EXPECT_EQ(m.Vertices[0], Vector3(0.05f, 0.05f, 0));
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(std::fabs(m.Vertices[i].x), 0.05f, 1e-6f);
        EXPECT_NEAR(std::fabs(m.Vertices[i].y), 0.05f, 1e-6f);
        // The first four corners belong to the start and the next four to the end.
        EXPECT_NEAR(m.Vertices[i].z, i < 4 ? 0.0f : 2.0f, 1e-6f);
    }
    // With a scale of 1 the coordinates are plain distances: v is the box's length of 2, and u at
    // the fourth corner is three sides of 0.1.
    EXPECT_FLOAT_EQ(m.UVs[4].y, 2.0f);
    EXPECT_FLOAT_EQ(m.UVs[3].x, 0.3f);

    EXPECT_TRUE(
        AppendBoxBeam(m, Vector3(0, 0, 0), Vector3(0, 3, 0), Vector3::forward(), 0.2f, 0.2f, true, 1.0f));
    // The capped box adds 16 vertices: 8 for the sides and 8 of the caps' own. The caps also add
    // 12 indices to the 24 of the sides.
    ASSERT_EQ(m.Vertices.size(), 24u);
    EXPECT_EQ(m.Tris.size(), 24u + 36u);
    EXPECT_EQ(m.Tris[24], 8) << "the second box starts after the first box's 8 corners";
    EXPECT_TRUE(AppendBoxBeam(m, Vector3(1, 0, 0), Vector3(1, 0, 1), Vector3::up(), 0.2f, 0.2f, false, 1.0f));
    EXPECT_EQ(m.Tris[60], 24) << "and a third after the second's 16";

    // The two ends are only half a millimetre apart, which counts as no length. The result is a
    // report and not a refusal, so a caller that wants no such box has to check before calling.
    EXPECT_FALSE(AppendBoxBeam(m, Vector3(1, 1, 1), Vector3(1, 1, 1.0005f), Vector3::up(), 1, 1, false, 1))
        << "a zero-length box is reported";
    // Adds up as 8 + 16 + 8 + 8, the last 8 being those of the box reported as too short.
    EXPECT_EQ(m.Vertices.size(), 40u) << "and appended all the same";
}

class MessiMeshTest : public ConstructionTest {};

TEST_F(MessiMeshTest, FinishedMeshClampsDanglingTrianglesAndSitsAtTheWorldOrigin) {
    engine::SceneObject& parent = engine::CreateObject("Parent");
    parent.transform().SetPosition(Vector3(5, 0, 0));
    Messi m;
    m.AddVertices({Vector3(0, 0, 0), Vector3(1, 0, 0)}, false, false, false, true);
    // This last ring also asks for triangles, so its indices 2, 4, 3, 4, 5, 3 reach past the four
    // vertices.
    m.AddVertices({Vector3(0, 0, 1), Vector3(1, 0, 1)}, false, false, false, true);
    auto mesh = m.CreateMesh(parent.transform(), "Strip", false, true);
    ASSERT_TRUE(m.MeshObject);
    EXPECT_EQ(m.MeshObject->transform().Parent(), &parent.transform());
    // The parent stands at x = 5. If the object took over that offset, vertices already given in
    // world space would be moved twice.
    EXPECT_EQ(m.MeshObject->transform().Position(), Vector3::zero()) << "vertices are world positions";
    const std::vector<uint32_t> tris = mesh->triangles();
    ASSERT_EQ(tris.size(), 12u);
    // Indices 4 and 5 become 3, the last vertex, so both triangles have no area and nothing is
    // drawn for them.
    EXPECT_EQ(std::vector<uint32_t>(tris.begin() + 6, tris.end()), (std::vector<uint32_t>{2, 3, 3, 3, 3, 3}))
        << "the last ring's forward triangles fold onto the last vertex";
    EXPECT_EQ(mesh->normals().size(), 4u);
    EXPECT_NEAR(mesh->normals()[0].y, 1.0f, 1e-5f);

    Messi big;
    // 33000 rings of two points are 66000 vertices, more than a 16-bit index can address.
    for (int e = 0; e < 33000; ++e)
        big.AddVertices({Vector3(0, 0, static_cast<float>(e)), Vector3(1, 0, static_cast<float>(e))}, false,
                        false, e == 32999, true);
    auto wide = big.CreateMesh(parent.transform(), "Big", false, false);
    EXPECT_EQ(wide->vertexCount(), 66000);
    EXPECT_EQ(wide->indexFormat(), engine::IndexFormat::UInt32);
    EXPECT_EQ(wide->triangles().size(), big.Tris.size());

    engine::LogCapture log;
    Messi broken;
    // One NaN coordinate is enough to leave the whole mesh empty, with the reason in the log,
    // while CreateMesh still returns a mesh.
    broken.AddVertices({Vector3(NAN, 0, 0), Vector3(1, 0, 0)}, false, false, true, true);
    EXPECT_EQ(broken.CreateMesh(parent.transform(), "Broken", false, true)->vertexCount(), 0);
    EXPECT_TRUE(log.Contains("non-finite"));
}

TEST_F(MessiMeshTest, CollidersLineTheStripFromItsSecondRing) {
    engine::SceneObject& parent = engine::CreateObject("Parent");
    // Colliders are children of the mesh object, so CreateMesh has to run before they can be added
    // or counted.
    auto colliders = [](const Messi& m) {
        return static_cast<int>(m.MeshObject->GetComponentsInChildren<engine::BoxCollider>().size());
    };
    struct Case {
        int rings;
        bool follow;
        int expected;
    };
    // A box spans the gap between two neighbouring rings, leaving out the first gap: rings - 2, so
    // 5 rings give 3. With follow set there is one fewer, so 5 give 2 and 3 give none.
    for (const Case c : {Case{2, false, 0}, Case{3, false, 1}, Case{5, false, 3}, Case{3, true, 0},
                         Case{4, true, 1}, Case{5, true, 2}}) {
        SCOPED_TRACE(testing::Message() << c.rings << " rings, follow " << c.follow);
        Messi m = Strip(c.rings, 3.0f, 2.0f);
        m.CreateMesh(parent.transform(), "Strip", false, true);
        m.AddCollider(3.0f, 0.4f, c.follow, nullptr);
        EXPECT_EQ(colliders(m), c.expected);
    }
    Messi m = Strip(3, 3.0f, 2.0f);
    m.CreateMesh(parent.transform(), "Strip", false, true);
    m.AddCollider(3.0f, 0.4f, false, nullptr);
    const auto* box = m.MeshObject->GetComponentInChildren<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    // The width and thickness as passed, and as length the 2 between neighbouring rings.
    EXPECT_EQ(box->Size(), Vector3(3.0f, 0.4f, 2.0f));
    const Vector3 at = box->transform().Position();
    EXPECT_NEAR(at.z, 3.0f, 1e-5f) << "between the second and third rings";
    EXPECT_NEAR(at.y, -0.2f, 1e-5f) << "hanging half its thickness under the strip";

    // A strip drifting sideways (as a loop does) gets boxes square to its rings, level across.
    Messi drifting;
    for (int e = 0; e < 3; ++e) {
        const float z = 2.0f * static_cast<float>(e), x = 0.8f * static_cast<float>(e);
        // Each ring is moved 0.8 to the side for 2 forward but still runs straight along x, so the
        // strip's centre line is skewed against its rings.
        drifting.AddVertices({Vector3(x - 1.5f, 0, z), Vector3(x + 1.5f, 0, z)}, false, false, e == 2, true);
    }
    drifting.CreateMesh(parent.transform(), "Drifting", false, true);
    drifting.AddCollider(3.0f, 0.4f, false, nullptr);
    const auto* level = drifting.MeshObject->GetComponentInChildren<engine::BoxCollider>();
    ASSERT_NE(level, nullptr);
    EXPECT_NEAR(level->transform().Up().y, 1.0f, 1e-5f);
    // A box turned along the centre line would be about 22 degrees off. Here its right side
    // follows the rings instead.
    EXPECT_NEAR(level->transform().Right().x, 1.0f, 1e-5f);
    // The centres of two rings are about 2.15 apart, but only the part at right angles to the
    // rings counts, which is 2.
    EXPECT_NEAR(level->Size().z, 2.0f, 1e-5f) << "the run square to the rings";
    EXPECT_NEAR(level->transform().Position().y, -0.2f, 1e-5f);
}
