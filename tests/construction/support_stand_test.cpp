// Support stands: each kind's members where the layout puts them, rows and connections, rebuilds, colliders,
// and parameters that cannot be built.
#include <cmath>
#include <vector>

#include "construction/support_stand_creator.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/physics/colliders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "tests/construction/construction_fixture.h"

using engine::Vector3;
using Type = SupportStandCreator::SupportStandType;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The centre of one end of the box that starts at vertex `first`.
Vector3 BoxEnd(const std::vector<Vector3>& v, std::size_t first, bool far) {
    // A box stores four corners of its near end and then four of its far end. Averaging four
    // corners cancels the thickness and leaves the point on the beam's axis. With first = 8 and
    // far set, it reads vertices 12 to 15. It also works for boxes with end faces, whose first
    // eight vertices have the same order.
    Vector3 sum;
    for (std::size_t i = 0; i < 4; ++i)
        sum += v[first + (far ? 4 : 0) + i];
    return sum / 4.0f;
}

}  // namespace

class StandTest : public ConstructionTest {
protected:
    // Returns the mesh's own vertex list, not a copy, so do not hold it across a rebuild of the
    // stand. A stand without a mesh yields an empty list, which makes size checks fail instead of
    // dereferencing null.
    const std::vector<Vector3>& Beams(const SupportStandCreator& stand) {
        const engine::Mesh* mesh = ChildMesh(stand, "SupportStands");
        // Static because the function returns a reference, which has to outlive the call.
        static const std::vector<Vector3> none;
        return mesh != nullptr ? mesh->vertices() : none;
    }
};

TEST_F(StandTest, AStandLegsAndBracing) {
    SupportStandCreator& single =
        Stand(Vector3::zero(), [](SupportStandCreator& s) { s.Params.CreateSingle = true; });
    ASSERT_TRUE(single.IsCreated());
    const std::vector<Vector3>& v = Beams(single);
    ASSERT_EQ(v.size(), (2u + 6u) * 8u) << "two legs and braces at 5, 10 and 15, two each";
    // A leg is 20 long and leans 20 degrees, so its foot is 20 * cos 20 = 18.794 down and 20 * sin
    // 20 = 6.840 out. The second leg starts at vertex 8 and mirrors it in z.
    ExpectNear(BoxEnd(v, 0, true), Vector3(0, -18.794f, 6.840f));
    ExpectNear(BoxEnd(v, 8, true), Vector3(0, -18.794f, -6.840f));

    // Pitched forward, the two frames still hang side by side at the ends of a level top beam.
    SupportStandCreator& pair = Stand(Vector3(20, 0, 0), {}, Vector3(20, 0, 0));
    // A pair is one top beam with end faces and two complete frames, 16 + 2 * 64 = 144 vertices.
    const std::vector<Vector3>& p = Beams(pair);
    ASSERT_EQ(p.size(), 16u + 2u * (2u + 6u) * 8u);
    // The beam is 5 long and centred on x = 20. Pitch turns about the x axis, so the beam's ends
    // stay at height 0 while the legs below it tilt.
    ExpectNear(BoxEnd(p, 0, false), Vector3(17.5f, 0, 0));
    ExpectNear(BoxEnd(p, 0, true), Vector3(22.5f, 0, 0));
}

TEST_F(StandTest, SingleStandRowsAndTheirEnds) {
    SupportStandCreator& row = Stand(Vector3::zero(), [](SupportStandCreator& s) {
        s.Type = Type::SingleStand;
        s.Params.CreateMultiple = true;
        s.Params.NumberOfStands = 3;
    });
    // Per stand a top beam with end faces and two legs without; rails with end faces between stands.
    EXPECT_EQ(Beams(row).size(), 3u * (16u + 2u * 8u) + 2u * 2u * 16u);
    // Three stands leave two gaps of 8, so the row ends at z = 16. The left and right sides are
    // half the 5 m width from the centre.
    ExpectNear(row.LeftEndPosition(), Vector3(-2.5f, 0, 16));
    ExpectNear(row.RightStartPosition(), Vector3(2.5f, 0, 0));

    SupportStandCreator& one = Stand(Vector3(10, 0, 0), [](SupportStandCreator& s) {
        s.Params.CreateSingle = true;
        s.Params.CreateMultiple = true;
    });
    // A single frame has no width, so its left and right ends both fall on the stand's own
    // position instead of 2.5 to either side.
    ExpectNear(one.LeftEndPosition(), Vector3(10, 0, 0));
    ExpectNear(one.RightEndPosition(), Vector3(10, 0, 0));
}

TEST_F(StandTest, ConnectionsJoinTheFacingEnds) {
    // Type None makes no beams of its own, so the vertices counted below belong to the connecting
    // rails. This stand is created first because the others point at it.
    SupportStandCreator& ahead =
        Stand(Vector3(0, 0, 30), [](SupportStandCreator& s) { s.Type = Type::None; });
    SupportStandCreator& here = Stand(Vector3::zero(), [&](SupportStandCreator& s) {
        s.Type = Type::None;
        s.ConnectedStand.Reset(&ahead);
    });
    const std::vector<Vector3>& v = Beams(here);
    // Two rails with end faces, 2 * 16 = 32 vertices. The left rail comes first and the right one
    // starts at vertex 16.
    ASSERT_EQ(v.size(), 32u);
    ExpectNear(BoxEnd(v, 0, false), Vector3(-2.5f, 0, 0));
    ExpectNear(BoxEnd(v, 0, true), Vector3(-2.5f, 0, 30));

    // Here the connected stand lies on the other side, at a lower z. The rails must then run from
    // that stand's end at z = 30 to this one at z = 60.
    SupportStandCreator& behind = Stand(Vector3(0, 0, 60), [&](SupportStandCreator& s) {
        s.Type = Type::None;
        s.ConnectedStand.Reset(&ahead);
    });
    // From the other row's end.
    ExpectNear(BoxEnd(Beams(behind), 16, false), Vector3(2.5f, 0, 30));
    ExpectNear(BoxEnd(Beams(behind), 16, true), Vector3(2.5f, 0, 60));

    engine::LogCapture log;
    SupportStandCreator& steel = Stand(Vector3(0, 0, -30), [&](SupportStandCreator& s) {
        s.Type = Type::StraightSteelStructure;
        s.ConnectedStand.Reset(&ahead);
        s.Params.CreateSingle = true;
        s.Params.AddCollider = false;
    });
    // This type has no connection to build. The request is logged, and the stand itself still
    // counts as created.
    EXPECT_TRUE(log.Contains("ERROR! STAND TYPE CONNECTION COMING SOON (or not)"));
    EXPECT_TRUE(steel.IsCreated());
}

TEST_F(StandTest, CylinderStandsPipesCollarsAndPosts) {
    SupportStandCreator& stand =
        Stand(Vector3::zero(), [](SupportStandCreator& s) { s.Type = Type::Cylinder; });
    EXPECT_EQ(ChildCount(stand, "Cylinder"), 3) << "a pipe and two collars";
    EXPECT_EQ(ChildCount(stand, "Cylinder2"), 3);
    std::vector<const engine::Mesh*> walls, caps;
    // Collects the meshes in child order. The checks below rely on the pipe being added before its
    // collars, so walls[0] is the pipe and walls[1] a collar.
    for (const engine::Transform* t : stand.transform().Children()) {
        const auto* r = t->gameObject().GetComponent<engine::MeshRenderer>();
        if (t->gameObject().name() == "Cylinder") walls.push_back(r->mesh.get());
        if (t->gameObject().name() == "Cylinder2") caps.push_back(r->mesh.get());
    }
    const std::vector<Vector3>& pipe = walls[0]->vertices();
    ASSERT_EQ(pipe.size(), 30u) << "15 points a ring, two rings";
    // The pipe lies along x, so its radius shows in y and z. The expected 0.49 is 0.7 * 0.7.
    for (const Vector3& p : pipe)
        EXPECT_NEAR(std::hypot(p.y, p.z), 0.49f, 1e-4f) << "the pipe's radius is r squared";
    EXPECT_NEAR(pipe[0].x, 3.0f, 1e-4f);
    // Index 15 is the first point of the second ring, which puts the two ends 6 apart.
    EXPECT_NEAR(pipe[15].x, -3.0f, 1e-4f);
    const std::vector<Vector3>& collar = walls[1]->vertices();
    EXPECT_NEAR(std::hypot(collar[3].y, collar[3].z), 0.63f, 1e-4f);
    EXPECT_NEAR(collar[0].x - collar[15].x, 0.2f, 1e-4f);
    // Both ends are closed by a fan of 14 triangles, which gives 2 * 14 * 3 = 84 indices.
    EXPECT_EQ(caps[0]->triangles().size(), 2u * 14u * 3u) << "fans of 14 triangles round each centre";
    EXPECT_NE(stand.transform().Find("Cylinder")->gameObject().GetComponent<engine::MeshCollider>(), nullptr);
    // The posts hang 20 from the collar centres.
    const std::vector<Vector3>& posts = Beams(stand);
    // A foot at x = 2.5 places the post half a metre in from the pipe's end at 3.
    ExpectNear(BoxEnd(posts, 0, true), Vector3(2.5f, -20, 0));

    SupportStandCreator& turned = Stand(
        Vector3(20, 0, 0), [](SupportStandCreator& s) { s.Type = Type::Cylinder; }, Vector3(0, 90, 0));
    const engine::Mesh* turnedPipe = ChildMesh(turned, "Cylinder");
    // Vertices include the stand's position, hence the subtraction of 20. After a yaw of 90
    // degrees the pipe runs along z, so the radius is measured in x and y.
    for (const Vector3& p : turnedPipe->vertices())
        EXPECT_NEAR(std::hypot(p.x - 20.0f, p.y), 0.49f, 1e-4f) << "still round when turned";
}

TEST_F(StandTest, ScaffoldingLayout) {
    struct Case {
        const char* name;
        float diagonals;
        bool trim;
        float y;
        // Expected sizes work out to 192 + 160 + 20 * 112 = 2592 with diagonals, 192 + 160 + 20 *
        // 80 = 1952 without, and 192 + 192 = 384 when the trim removes the cells.
        std::size_t vertices;
    };
    // Defaults: 5 bays and 5 storeys, 12 poles, 10 rails, 20 cells of 2 ledgers and 4 bricks.
    for (const Case c : {Case{"every diagonal", 1.0f, false, 0.0f, 12 * 16 + 10 * 16 + 20 * (6 * 8 + 4 * 16)},
                         Case{"no diagonal", 0.0f, false, 0.0f, 12 * 16 + 10 * 16 + 20 * (2 * 8 + 4 * 16)},
                         Case{"trimmed above height 5", 1.0f, true, 35.0f, 12 * 16 + 12 * 16}}) {
        SCOPED_TRACE(c.name);
        // The generator's state is saved right before the build, so the replay below can count how
        // many numbers the build took.
        const engine::RandomGenerator::State before = engine::Random::GetState();
        SupportStandCreator& stand = Stand(Vector3(0, c.y, 0), [&](SupportStandCreator& s) {
            s.Type = Type::ConstructionScaffolding;
            s.ConstructionScaffolding.ScaffoldingDiagonalPercentage01 = c.diagonals;
            s.ConstructionScaffolding.ScaffoldingTrimAboveStructure = c.trim;
        });
        EXPECT_EQ(Beams(stand).size(), c.vertices);
        engine::RandomGenerator replay;
        replay.SetState(before);
        // 20 cells with 4 draws make 80, and the trimmed case draws nothing. The number must not
        // depend on the diagonal percentage, otherwise changing it would shift later random
        // values.
        for (int i = 0; i < (c.trim ? 0 : 80); ++i)
            replay.Value();
        EXPECT_TRUE(replay.GetState() == engine::Random::GetState())
            << "four draws per cell, diagonal or not";
    }
    engine::LogCapture log;
    SupportStandCreator& bad = Stand(Vector3(50, 0, 0), [](SupportStandCreator& s) {
        s.Type = Type::ConstructionScaffolding;
        s.ConstructionScaffolding.ScaffoldingVerticalDivision = 0.05f;
    });
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    // Unlike a ramp, which keeps its surface when the scaffold is refused, a stand has nothing
    // else to build. It stays uncreated and gets no mesh child.
    EXPECT_FALSE(bad.IsCreated());
    EXPECT_EQ(ChildCount(bad, "SupportStands"), 0);
}

TEST_F(StandTest, StraightSteelGirders) {
    SupportStandCreator& stand = Stand(Vector3::zero(), [](SupportStandCreator& s) {
        s.Type = Type::StraightSteelStructure;
        s.Params.AddCollider = false;
    });
    const std::vector<Vector3>& v = Beams(stand);
    // The first bar is one corner of the girder, offset by half a metre in y and z from the axis
    // between x = -2.5 and 2.5.
    ExpectNear(BoxEnd(v, 0, false), Vector3(-2.5f, -0.5f, -0.5f));
    ExpectNear(BoxEnd(v, 0, true), Vector3(2.5f, -0.5f, -0.5f));

    // A girder down 7 with 45 degree braces every 2: braces at depths 2, 4 and 6.
    SupportStandCreator& lattice = Stand(Vector3(20, 0, 0), [](SupportStandCreator& s) {
        s.Type = Type::None;
        s.StraightSteelStructure.Width = 0.75f;
    });
    // The vertex count is taken first so that the checks below see just what this one call
    // appends.
    const std::size_t before = lattice.SupportMesh().Vertices.size();
    lattice.SpawnSingleStraightSteelBeam(Vector3::zero(), Vector3(0, -7, 0), Vector3(1, 0, 0),
                                         Vector3(0, 0, 1), Vector3::up(), 0.1f);
    const std::vector<Vector3>& girder = lattice.SupportMesh().Vertices;
    // Four long bars and eight braces at each of three depths make 28 boxes, or 224 vertices. A
    // fourth set at depth 8 would be past the girder's end at 7.
    ASSERT_EQ(girder.size() - before, (4u + 3u * 8u) * 8u);
    // The bars fill the first 32 vertices, so the first brace follows them. It is centred on depth
    // 2, and at 45 degrees it rises by the width of 0.75, from -2.375 to -1.625.
    ExpectNear(BoxEnd(girder, before + 32, false), Vector3(0, -2.375f, 0));
    ExpectNear(BoxEnd(girder, before + 32, true), Vector3(1, -1.625f, 0));
}

TEST_F(StandTest, RebuildsCollidersAndMissingData) {
    SupportStandCreator& stand = Stand(Vector3::zero(), [](SupportStandCreator& s) { s.Type = Type::None; });
    ASSERT_TRUE(stand.IsCreated());
    EXPECT_EQ(ChildCount(stand, "SupportStands"), 1) << "an empty mesh even without beams";
    stand.SpawnCube(Vector3::zero(), Vector3(0, -20, 0), Vector3::forward(), 0.1f, 0.1f, false, 1.0f, true);
    const engine::Transform* collider = stand.transform().Find("Collider");
    ASSERT_NE(collider, nullptr);
    // The collider is centred on the beam, halfway down its 20 m, and its z axis runs along the
    // beam, which is why 20 appears as the z size.
    ExpectNear(collider->Position(), Vector3(0, -10, 0));
    EXPECT_EQ(collider->gameObject().GetComponent<engine::BoxCollider>()->Size(), Vector3(0.1f, 0.1f, 20));

    SupportStandCreator& frames = Stand(Vector3(10, 0, 0), {});
    const int children = frames.transform().ChildCount();
    const std::size_t meshes = frames.CreatedMeshes().size();
    // A stand, unlike a ramp, builds again when it is switched back on. The earlier children and
    // meshes have to go first, otherwise both counts would grow.
    frames.gameObject().SetActive(false);
    frames.gameObject().SetActive(true);
    Frames(1);
    EXPECT_EQ(frames.transform().ChildCount(), children) << "one set of children after a rebuild";
    EXPECT_EQ(frames.CreatedMeshes().size(), meshes);

    struct Case {
        const char* name;
        std::function<void(SupportStandCreator&)> set;
        const char* said;
    };
    // These values drop the part they belong to, with one error, and the stand still ends up
    // created.
    const Case cases[] = {
        {"one-sided cylinder",
         [](SupportStandCreator& s) {
             s.Type = Type::Cylinder;
             s.Cylinder.NumberOfSides = 1;
         },
         "NumberOfSides"},
        {"cylinder without a texture scale",
         [](SupportStandCreator& s) {
             s.Type = Type::Cylinder;
             s.Cylinder.UvScale = 0.0f;
         },
         "UvScale"},
        {"A-stand braces at 90 degrees", [](SupportStandCreator& s) { s.AStand.VerticalBeamAngle = 80.0f; },
         "reach 90 degrees"},
        {"girder brace spacing of 0",
         [](SupportStandCreator& s) {
             s.Type = Type::StraightSteelStructure;
             s.StraightSteelStructure.DistanceBetweenHorizontalBeams = 0.0f;
         },
         "repeats nothing"},
    };
    float x = 20.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        SupportStandCreator& s = Stand(Vector3(x += 20.0f, 0, 0), c.set);
        EXPECT_TRUE(s.IsCreated());
        EXPECT_EQ(log.Count(engine::LogLevel::Error, c.said), 1u);
        // Holds for the whole table. The two cylinder cases must leave no partial pipe behind, and
        // the other two kinds make none.
        EXPECT_EQ(ChildCount(s, "Cylinder"), 0);
        for (const Vector3& p : Beams(s))
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }

    // Done last because the stands above take their material from this data.
    gameData.reset();
    engine::LogCapture log;
    SupportStandCreator& orphan = Stand(Vector3(200, 0, 0), {});
    EXPECT_TRUE(orphan.IsCreated()) << "built without its material";
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "no GameData"), 1u);
    // A missing material affects the look alone, so the beams are still built and one error tells
    // why they have none.
    EXPECT_GT(Beams(orphan).size(), 0u);
}
