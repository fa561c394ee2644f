// Ramps: the centre line of each kind, the surface's sections, planks, walls and colliders, the stands
// under it, the build order and lifecycle, and authored values that cannot be built.
#include <cmath>
#include <vector>

#include "construction/ramp_creator.h"
#include "construction/support_stand_creator.h"
#include "core/catalogues/level_meta_data.h"
#include "engine/base/log.h"
#include "engine/base/mathf.h"
#include "engine/physics/colliders.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "level/curve.h"
#include "level/goal.h"
#include "level/level_path.h"
#include "level/start_spot.h"
#include "tests/construction/construction_fixture.h"

using engine::Vector3;

namespace {

// The tolerance applies to each axis separately, not to the distance between the points. The
// checks are non-fatal, so one wrong point can report up to three failures and the test goes on.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Looks at positions and texture coordinates and stops at the first NaN or infinity. A mesh with
// no vertices passes, so callers that need geometry have to check the vertex count as well.
bool AllFinite(const engine::Mesh& mesh) {
    for (const Vector3& v : mesh.vertices())
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
    for (const engine::Vector2& uv : mesh.uv())
        if (!std::isfinite(uv.x) || !std::isfinite(uv.y)) return false;
    return true;
}

// A box with open ends takes 8 vertices and one with end faces takes 16, so the sum is 16 + 32 +
// 96 = 144. The tests use it both as an expected size and as the stride from one stand to the next
// in a combined mesh, so a change to the default stand has to be reflected here.
constexpr int kStandVertices = 16 + 4 * 8 + 12 * 8;  // cross beam with ends, four legs, twelve braces

}  // namespace

// Adds a small level and a straight height curve to the shared construction fixture. Tests either
// call CreateRamp directly on a ramp, or activate its object and step frames when the build order
// or lifecycle is what they check.
class RampTest : public ConstructionTest {
protected:
    // A level root with a start spot at the origin, a goal and the level path (straight unless curved).
    engine::SceneObject& Level(bool curved = false) {
        engine::SceneObject& root = engine::CreateObject("Level");
        root.AddComponent<LevelMetaData>();
        // The parent is set without keeping the world position and the world position is assigned
        // afterwards, so `at` is where the child ends up.
        auto child = [&](const char* name, Vector3 at) -> engine::SceneObject& {
            engine::SceneObject& o = engine::CreateObject(name);
            o.transform().SetParent(&root.transform(), false);
            o.transform().SetPosition(at);
            return o;
        };
        child("StartSpot", Vector3::zero()).AddComponent<StartSpot>();
        if (curved) {
            engine::SceneObject& curve = child("Curve", Vector3(0, 0, 40));
            Curve& c = curve.AddComponent<Curve>();
            // Radius and angle fix the goal's position below. The arc runs from (0, 0, 40) about a
            // centre at x = -30 and ends near (-15, 0, 66), heading 60 degrees left. Another 100 m
            // that way adds about (-86.6, 0, 50), which gives (-101.6, 0, 116). Changing either
            // value means moving the goal too.
            c.CurveRadius = 30.0f;
            c.CurveAngle = 60.0f;
            engine::CreateObject("CurveStart").transform().SetParent(&curve.transform(), false);
        }
        // On a curved level the goal lies on the line leaving the 60 degree left arc.
        child("Goal", curved ? Vector3(-101.6f, 0, 116) : Vector3(0, 0, 300)).AddComponent<Goal>();
        // The path is set up last, when the start spot, the optional curve and the goal already
        // exist.
        engine::CreateObject("LevelPath").AddComponent<LevelPath>().InitializePath();
        return root;
    }
    // With the curve running straight from (0, 0) to (1, 1), the height at a share of the length
    // is that same share of the full height, which lets tests state exact points. It edits the
    // ramp it is given and returns it for chaining, so it has to run before the ramp is built.
    static RampCreator& Linear(RampCreator& r) {
        r.RampParams.CustomCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
        return r;
    }
};

TEST_F(RampTest, CentreLineOfEachKind) {
    RampCreator& curve = Linear(Ramp(Vector3(1, 2, 3)));
    ASSERT_TRUE(curve.InitializeCurveValues());
    // The default ramp is 100 m long and 5 m high, so halfway along a straight curve adds 2.5 to y
    // and 50 to z, on top of the ramp's own position.
    ExpectNear(curve.GetPoint(0.5f), Vector3(1, 2 + 2.5f, 3 + 50));
    // A curve that stays at 3 has no difference between its lowest and highest value to scale by.
    // The expected result is exactly 0, not a NaN from dividing by that zero range. The curve was
    // swapped after the first initialisation, so the values are computed again before they are
    // read.
    curve.RampParams.CustomCurve = engine::AnimationCurve::Constant(0, 1, 3);
    curve.InitializeCurveValues();
    EXPECT_EQ(curve.GetValue01(0.7f), 0.0f) << "a flat curve has no height";

    RampCreator& loop =
        Ramp(Vector3::zero(), [](RampCreator& r) { r.RampParams.RampType = RampCreator::RampType::Loop; });
    ASSERT_TRUE(loop.InitializeCurveValues());
    // The length is a full ring of radius 8, 2 * pi * 8 = 16 pi or about 50.3 m, plus two straight
    // pieces of 10 m. That is why the ends lie at z = -10 and z = 10 and the ring starts 10 m
    // along.
    EXPECT_NEAR(loop.CurvedLength(), 16.0f * engine::Mathf::PI + 20.0f, 1e-4f);
    ExpectNear(loop.GetPoint(0.0f), Vector3(0, 0, -10));
    ExpectNear(loop.GetPoint(1.0f), Vector3(0, 0, 10));
    // Half the length is 10 m of straight plus half the ring, which is the top of the loop at
    // twice the radius, 16. The sideways offset passes through 0 there.
    ExpectNear(loop.GetPoint(0.5f), Vector3(0, 16, 0));
    // The loop enters on the left half.
    ExpectNear(loop.GetPoint(10.0f / loop.CurvedLength()), Vector3(-1.5f, 0, 0));

    RampCreator& circle =
        Ramp(Vector3(0, 1, 0), [](RampCreator& r) { r.RampParams.RampType = RampCreator::RampType::Circle; });
    ASSERT_TRUE(circle.InitializeCurveValues());
    ExpectNear(circle.GetPoint(0.0f), Vector3(0, 1, 0));
    // With radius 10, the centre sits 10 above the start. At 150 degrees the height is 1 + 10 +
    // 8.66 = 19.66 and z is 5. The end is past the quarter turn, so z has already come back from
    // its maximum of 10.
    const float a = 150.0f * engine::Mathf::Deg2Rad;
    ExpectNear(circle.GetPoint(1.0f), Vector3(0, 1 + 10 - 10 * std::cos(a), 10 * std::sin(a)));
}

// A straight slope needs no sections between its first and last sample, so this pins the smallest
// surface and its colliders. The eased ramp afterwards checks the opposite case, where sections
// are added but kept a minimum distance apart.
TEST_F(RampTest, AStraightRampIsOneQuadBetweenItsBevels) {
    RampCreator& ramp = Linear(Ramp(Vector3::zero()));
    ramp.CreateRamp();
    ASSERT_TRUE(ramp.IsCreated());
    const engine::Mesh* top = ChildMesh(ramp, "Ramp");
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(top->vertexCount(), 8) << "start bevel, first sample, last sample, end bevel";
    const Vector3 bevel = top->vertices()[0];
    EXPECT_LT(bevel.y, 0.0f) << "the bevel starts under the surface";
    // Vertices come in pairs, one pair per section, so index 5 is the second vertex of the third
    // section, the last sample. It lies at half the 3 m width, the full height and the full
    // length. The end bevel follows at 6 and 7.
    ExpectNear(top->vertices()[5], Vector3(1.5f, 5.0f, 100.0f));
    for (const char* child : {"Planks", "Borders", "Ramp", "RampBottom", "SupportStands"})
        EXPECT_EQ(ChildCount(ramp, child), 1) << child;
    EXPECT_EQ(ChildCount(ramp, "UnderStructure"), 0);
    const auto colliders = ramp.gameObject().GetComponentsInChildren<engine::BoxCollider>(true);
    ASSERT_EQ(colliders.size(), 2u) << "the surface and the slope down to the end bevel";
    // The collider runs along the slope, so its length is sqrt(100 * 100 + 5 * 5), about 100.125.
    // The tolerance of 0.05 is tight enough to reject the flat length of 100.
    EXPECT_NEAR(colliders[0]->Size().z, std::sqrt(100.0f * 100.0f + 25.0f), 0.05f);

    RampCreator& coarse = Ramp(Vector3(20, 0, 0), [](RampCreator& r) {
        r.RampParams.CustomCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
        r.RampParams.OverridePresision = true;
        r.RampParams.TriOptimization_Length = 5.0f;
    });
    coarse.CreateRamp();
    const std::vector<Vector3>& v = ChildMesh(coarse, "Ramp")->vertices();
    ASSERT_GT(v.size(), 10u) << "a curved ramp gets sections where it turns";
    // Steps by two to compare the same edge of neighbouring sections. Starting at 2 skips the
    // start bevel, and the bound leaves out both the gap up to the last sample and the end bevel,
    // where the minimum spacing is not asserted. With 12 vertices it compares sections 1 to 2 and
    // 2 to 3. Writing i + 6 < size avoids an unsigned subtraction.
    for (std::size_t i = 2; i + 6 < v.size(); i += 2)
        EXPECT_GE(Vector3::Distance(v[i], v[i + 2]), 5.0f - 1e-3f) << "section " << i / 2;
}

TEST_F(RampTest, StandsSitAtTheirShareOfTheRamp) {
    RampCreator& one = Ramp(Vector3::zero());
    one.CreateRamp();
    EXPECT_EQ(ChildMesh(one, "SupportStands")->vertexCount(), kStandVertices)
        << "one cross beam, four legs and bracing at 5, 10 and 15 m: 17 boxes";

    RampCreator& three =
        Ramp(Vector3(30, 0, 0), [](RampCreator& r) { r.SupportBeamParams.NumberOfOfStands = 3; });
    three.CreateRamp();
    const std::vector<Vector3>& v = ChildMesh(three, "SupportStands")->vertices();
    ASSERT_EQ(v.size(), static_cast<std::size_t>(3 * kStandVertices));
    // On the 100 m ramp the outer stands are set in by 1 m at either end and the middle one is at
    // half the length.
    const float expected[] = {1.0f, 50.0f, 99.0f};
    for (int s = 0; s < 3; ++s) {
        Vector3 centre;
        // A stand's vertices start with its cross beam, and the first eight are the corners of
        // that box. Their average is the beam's centre whatever its thickness. Stand 2, for
        // example, starts at vertex 288.
        for (int i = 0; i < 8; ++i)
            centre += v[static_cast<std::size_t>(s * kStandVertices + i)];
        EXPECT_NEAR(centre.z / 8.0f, expected[s], 0.02f) << "stand " << s;
    }

    RampCreator& vertical =
        Ramp(Vector3(60, 0, 0), [](RampCreator& r) { r.SupportBeamParams.VerticalBeamAngle = 0; });
    vertical.CreateRamp();
    const std::vector<Vector3>& legs = ChildMesh(vertical, "SupportStands")->vertices();
    ASSERT_EQ(legs.size(), 16u + 2u * 8u) << "two vertical legs, no bracing";
    // The cross beam takes vertices 0 to 15, so the first leg begins at 16. Four corners at its
    // top are followed by four at its bottom, which makes 16 against 20 a top and bottom corner,
    // 20 m apart.
    EXPECT_NEAR(legs[16].y - legs[20].y, 20.0f, 1e-3f);

    RampCreator& side = Ramp(Vector3(90, 0, 0), [](RampCreator& r) {
        r.SupportBeamParams.Type = RampCreator::SupportBeams::SupportBeamType::SideMount;
    });
    side.CreateRamp();
    const std::vector<Vector3>& beam = ChildMesh(side, "SupportStands")->vertices();
    ASSERT_EQ(beam.size(), 16u) << "one cantilever";
    // Stand vertices include the ramp's own x of 90, so it is subtracted first. The cantilever
    // starts 1 m outside one edge of the 3 m wide ramp and runs under it to 5 m beyond the other,
    // from 2.5 to -6.5.
    EXPECT_NEAR(beam[0].x - 90.0f, 1.5f + 1.0f, 0.06f);
    EXPECT_NEAR(beam[4].x - 90.0f, -1.5f - 5.0f, 0.06f);
}

TEST_F(RampTest, ScaffoldUnderARamp) {
    RampCreator& ramp = Linear(Ramp(Vector3::zero(), [](RampCreator& r) {
        r.SupportBeamParams.Type = RampCreator::SupportBeams::SupportBeamType::ConstructionScaffolding;
        // Without diagonals and corner bricks the vertex count depends on the layout alone, so it
        // can be stated exactly.
        r.SupportBeamParams.ScaffoldingDiagonalPercentage01 = 0.0f;
        r.SupportBeamParams.ScaffoldingDrawCornerBricks = false;
    }));
    ramp.CreateRamp();
    // 100 m in 7 m bays: 15 bays, 16 columns; 5 + 5 + 15 m high in 6 m storeys: 5 levels.
    const int crossBeams = 16, uprights = 32, ledgers = 2 * 5, cellLedgers = 15 * 4 * 2;
    // Uprights and long ledgers have end faces and count 16, while cross beams and cell ledgers
    // are open boxes of 8. The sum is 16 * 8 + 32 * 16 + 10 * 16 + 120 * 8 = 1760.
    EXPECT_EQ(ChildMesh(ramp, "SupportStands")->vertexCount(),
              crossBeams * 8 + uprights * 16 + ledgers * 16 + cellLedgers * 8);

    // Capture starts after the first ramp is built, so the message found below has to come from
    // the second one.
    engine::LogCapture log;
    RampCreator& bad = Ramp(Vector3(20, 0, 0), [](RampCreator& r) {
        r.SupportBeamParams.Type = RampCreator::SupportBeams::SupportBeamType::ConstructionScaffolding;
        r.SupportBeamParams.ScaffoldingHorizontalDivision = 0.05f;
    });
    bad.CreateRamp();
    EXPECT_TRUE(log.Contains("Ei-järkeviä arvoja"));
    EXPECT_TRUE(bad.IsCreated()) << "the ramp itself is built";
    // A refused scaffold still leaves the SupportStands child with an empty mesh, so looking it up
    // gives a mesh with 0 vertices. The surface does not depend on the stands.
    EXPECT_EQ(ChildMesh(bad, "SupportStands")->vertexCount(), 0);
}

TEST_F(RampTest, PlanksWallsAndTurnedRamps) {
    RampCreator& planks = Ramp(Vector3::zero(), [](RampCreator& r) {
        r.RampParams.UsePlanks = true;
        r.BorderParams.CreateBorder = false;
    });
    planks.CreateRamp();
    const int count = planks.transform().Find("Planks")->ChildCount();
    // 100 m at one plank per half metre gives about 200. The range leaves room for rounding of the
    // spacing and for the slope being longer than its flat length.
    EXPECT_GE(count, 195);
    EXPECT_LE(count, 205) << "one plank every half metre or a little more";
    const engine::Transform& first = *planks.transform().Find("Planks")->GetChild(0);
    EXPECT_EQ(first.gameObject().GetComponent<engine::MeshRenderer>()->mesh->vertexCount(), 24 + 12)
        << "a closed box with its caps";
    // With planks the slab is hidden by disabling its renderer and the object is kept, because it
    // carries the colliders checked next.
    EXPECT_FALSE(
        planks.transform().Find("Ramp")->gameObject().GetComponent<engine::MeshRenderer>()->IsEnabled());
    EXPECT_FALSE(planks.gameObject().GetComponentsInChildren<engine::BoxCollider>(true).empty())
        << "the hidden slab keeps its colliders";
    // Without borders the walls keep their stored names: "r" on the minus-right edge, "l" on the plus-right.
    ASSERT_NE(ChildMesh(planks, "r"), nullptr);
    EXPECT_NEAR(ChildMesh(planks, "r")->vertices()[0].x, -1.5f, 1e-4f);
    EXPECT_NEAR(ChildMesh(planks, "l")->vertices()[0].x, 1.5f, 1e-4f);
    // The second vertex has u = 0 on one wall and u = 1 on the other, so swapping the two walls'
    // texture layouts would fail here even if their positions stayed right.
    EXPECT_FLOAT_EQ(ChildMesh(planks, "r")->uv()[1].x, 0.0f);
    EXPECT_FLOAT_EQ(ChildMesh(planks, "l")->uv()[1].x, 1.0f);

    engine::SceneObject& turned = Linear(Ramp(Vector3(0, 0, 0))).gameObject();
    turned.transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
    RampCreator& ramp = *turned.GetComponent<RampCreator>();
    ramp.CreateRamp();
    const engine::Transform& top = *ramp.transform().Find("Ramp");
    // Surface vertices are in the child's own space, so the point has to go through its transform.
    // A yaw of 90 degrees takes (x, y, z) to (z, y, -x), which turns the far corner (1.5, 5, 100)
    // into (100, 5, -1.5).
    const Vector3 end = top.TransformPoint(ChildMesh(ramp, "Ramp")->vertices()[5]);
    ExpectNear(end, Vector3(100, 5, -1.5f), 1e-2f);
}

TEST_F(RampTest, RampsBuildOnePerFrameNearestFirst) {
    engine::SceneObject& level = Level();
    std::vector<RampCreator*> ramps;
    // The ramps are created in an order that differs from their distance, so building in creation
    // order would fail the checks below.
    for (const float z : {200.0f, 10.0f, 50.0f}) {
        RampCreator& r = Ramp(Vector3(0, 0, z));
        r.transform().SetParent(&level.transform(), true);
        ramps.push_back(&r);
    }
    // Activation waits until the three ramps are placed and parented, and no frame passes between
    // them, so they compete for the same first frame.
    for (RampCreator* r : ramps)
        r->gameObject().SetActive(true);
    // Results are listed in creation order, z = 200, 10 and 50, not in build order.
    auto built = [&] {
        std::vector<bool> out;
        for (const RampCreator* r : ramps)
            out.push_back(r->IsCreated());
        return out;
    };
    // Activation alone builds nothing. The following frames then finish the ramp at 10, the one at
    // 50 and last the one at 200, nearest to the start spot at the origin first.
    EXPECT_EQ(built(), (std::vector<bool>{false, false, false}));
    Frames(1);
    EXPECT_EQ(built(), (std::vector<bool>{false, true, false}));
    Frames(1);
    EXPECT_EQ(built(), (std::vector<bool>{false, true, true}));
    Frames(1);
    EXPECT_EQ(built(), (std::vector<bool>{true, true, true}));
}

TEST_F(RampTest, LifecycleKeepsItsMeshesListedAndFreesThem) {
    RampCreator& ramp = Linear(Ramp(Vector3::zero()));
    ramp.gameObject().SetActive(true);
    Frames(2);
    ASSERT_TRUE(ramp.IsCreated());
    const std::size_t meshes = ramp.CreatedMeshes().size();
    const int children = ramp.transform().ChildCount();
    ASSERT_GE(meshes, 4u);
    // Switching the object off and on must not start a second build. A repeat would add children
    // or meshes to the counts taken above.
    ramp.gameObject().SetActive(false);
    ramp.gameObject().SetActive(true);
    Frames(2);
    EXPECT_EQ(ramp.CreatedMeshes().size(), meshes) << "the first build's meshes stay listed";
    EXPECT_EQ(ramp.transform().ChildCount(), children) << "nothing is rebuilt";
    // This copy of the pointer keeps the mesh object alive after the ramp is gone, so its vertex
    // count can still be read. It shows that destruction empties the mesh itself and does more
    // than drop a reference.
    std::shared_ptr<engine::Mesh> top = ramp.CreatedMeshes().front();
    ASSERT_GT(top->vertexCount(), 0);
    // `ramp` refers to a destroyed component from here on and must not be used again.
    engine::DestroyImmediate(ramp.gameObject());
    EXPECT_EQ(top->vertexCount(), 0) << "destroying the ramp frees its meshes";

    engine::LogCapture log;
    RampCreator& stored = Ramp(Vector3(10, 0, 0));
    // A child that exists before the first activation counts as stored content. The ramp then logs
    // that, marks itself created so that nothing waits for it, and leaves its children alone.
    engine::CreateObject("Stored").transform().SetParent(&stored.transform(), false);
    stored.gameObject().SetActive(true);
    Frames(3);
    EXPECT_TRUE(log.Contains("stored children"));
    EXPECT_TRUE(stored.IsCreated()) << "nothing left to wait for";
    EXPECT_EQ(stored.transform().ChildCount(), 1) << "and nothing built";
}

TEST_F(RampTest, PathFollowingRampsAlongACurvedLevelAndInPlaceElsewhere) {
    Level(true);
    RampCreator& follow = Linear(Ramp(Vector3(0, 1, 20), [](RampCreator& r) {
        r.ShouldFollowLevelPath = true;
        r.RampParams.Length = 80.0f;
    }));
    follow.CreateRamp();
    ASSERT_TRUE(follow.IsCreated());
    EXPECT_TRUE(follow.FollowsLevelPath());
    // The ramp starts at z = 20, covers 20 m of straight, about 31.4 m of arc and the remaining
    // 28.6 m on the new heading. That puts the end near x = -40, far past the limit of -5 checked
    // below.
    const Vector3 end = follow.GetPoint(1.0f);
    EXPECT_LT(end.x, -5.0f) << "the ramp bends with the level's left turn";
    EXPECT_NEAR(end.y, 1.0f + 5.0f, 1e-3f) << "its own base height above the flattened path";
    // Asks for the path from the same position and length as the ramp, so its points can be
    // compared with the ramp's own.
    const std::vector<Vector3> path =
        LevelPath::Instance()->GetPathStartingFromPosition(Vector3(0, 1, 20), 80.0f);
    ASSERT_GE(path.size(), 3u);
    // Distance is measured in the horizontal plane, and dividing it by the 80 m length gives the
    // share at which the ramp should stand exactly on path[1]. Dividing by 160 gives half that
    // share and so the midpoint of the first segment.
    const float d1 = std::hypot(path[1].x - path[0].x, path[1].z - path[0].z);
    const Vector3 onPoint = follow.GetPathPosition(d1 / 80.0f);
    EXPECT_NEAR(onPoint.x, path[1].x, 1e-3f);
    EXPECT_NEAR(onPoint.z, path[1].z, 1e-3f);
    const Vector3 halfway = follow.GetPathPosition(d1 / 160.0f);
    EXPECT_NEAR(halfway.x, (path[0].x + path[1].x) / 2.0f, 1e-3f);
    // GetPathPosition gives the flattened path with height 0. GetPoint is what adds the base
    // height and the curve, as the end height of 6 shows.
    EXPECT_EQ(halfway.y, 0.0f);
    EXPECT_TRUE(AllFinite(*ChildMesh(follow, "Ramp")));
}

TEST_F(RampTest, PathFollowingWithoutACurvedPathBuildsInPlace) {
    Level(false);
    struct Case {
        RampCreator::RampType type;
        const char* said;
    };
    // On a straight level a ramp that asks to follow the path falls back to its own place. Curve
    // ramps report this with a different message than Circle and Loop, and in the three cases the
    // surface and stands are still built.
    for (const Case c : {Case{RampCreator::RampType::Curve, "Not Curved Level!!"},
                         Case{RampCreator::RampType::Circle, "built in place"},
                         Case{RampCreator::RampType::Loop, "built in place"}}) {
        SCOPED_TRACE(c.said);
        engine::LogCapture log;
        RampCreator& ramp = Linear(Ramp(Vector3(0, 0, 30), [&](RampCreator& r) {
            r.ShouldFollowLevelPath = true;
            r.RampParams.RampType = c.type;
        }));
        ramp.CreateRamp();
        EXPECT_TRUE(ramp.IsCreated());
        EXPECT_FALSE(ramp.FollowsLevelPath());
        EXPECT_TRUE(log.Contains(c.said));
        EXPECT_TRUE(AllFinite(*ChildMesh(ramp, "Ramp")));
        EXPECT_GT(ChildMesh(ramp, "SupportStands")->vertexCount(), 0);
    }
}

TEST_F(RampTest, ValuesThatCannotBeBuiltAreReportedNotFollowed) {
    struct Case {
        const char* name;
        std::function<void(RampCreator&)> set;
        const char* said;
        int standVertices;
    };
    // standVertices tells what survives a refused value. Two stands without positions give 0, and
    // two stands with one position give one full stand. Where bracing is impossible, the cross
    // beam and four legs remain, 16 + 32 = 48. A brace spacing of 0 would make no progress down
    // the leg.
    const Case cases[] = {
        {"no override positions",
         [](RampCreator& r) {
             r.SupportBeamParams.OverrideStandPositions = true;
             r.SupportBeamParams.NumberOfOfStands = 2;
         },
         "Overrided Position Array is empty!", 0},
        {"fewer override positions than stands",
         [](RampCreator& r) {
             r.SupportBeamParams.OverrideStandPositions = true;
             r.SupportBeamParams.NumberOfOfStands = 2;
             r.SupportBeamParams.OverridedPositionArray = {0.3f};
         },
         "override positions", kStandVertices},
        {"brace angles of 90 degrees",
         [](RampCreator& r) {
             // 75 and 15 add up to exactly 90, the first sum at which the brace angle no longer
             // gives a finite length.
             r.SupportBeamParams.VerticalBeamAngle = 75.0f;
             r.SupportBeamParams.HorizontalBeamAngle = 15.0f;
         },
         "reach 90 degrees", 16 + 4 * 8},
        {"brace spacing of 0",
         [](RampCreator& r) { r.SupportBeamParams.DistanceBetweenHorizontalBeams = 0.0f; }, "repeats nothing",
         16 + 4 * 8},
        {"a ramp of no width", [](RampCreator& r) { r.RampParams.Width = 0.0f; }, "", kStandVertices},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        // x is advanced before use, so the first ramp stands at 20 and the cases stay 20 m apart.
        RampCreator& ramp = Ramp(Vector3(x += 20.0f, 0, 0), c.set);
        ramp.CreateRamp();
        EXPECT_TRUE(ramp.IsCreated());
        // A case with empty text makes no claim about the log. Its meshes and stand size are still
        // checked.
        if (*c.said != '\0') {
            EXPECT_EQ(log.Count(engine::LogLevel::Error, c.said), 1u) << "reported once";
        }
        for (const engine::Transform* child : ramp.transform().Children()) {
            if (const engine::Mesh* mesh = ChildMesh(ramp, child->gameObject().name())) {
                EXPECT_TRUE(AllFinite(*mesh)) << child->gameObject().name();
            }
        }
        EXPECT_EQ(ChildMesh(ramp, "SupportStands")->vertexCount(), c.standVertices);
    }
}

TEST_F(RampTest, OutOfRangeValuesInALevelAreContentErrors) {
    engine::LogCapture log;
    ASSERT_TRUE(engine::SceneManager::LoadScene("bad_builders"));
    Frames(1);
    // One error for each of the five fields listed below, so a field reported twice or skipped
    // changes the count.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "out of range"), 5u);
    EXPECT_TRUE(log.Contains("bad_builders.json"));
    for (const char* field :
         {"field 'RampParams': RampType", "field 'RampParams': RampCurve",
          "field 'SupportBeamParams': Material", "field 'Type'", "field 'Params': Material"})
        EXPECT_TRUE(log.Contains(field)) << field;
    const RampCreator* ramp = engine::FindObjectOfType<RampCreator>(true);
    ASSERT_NE(ramp, nullptr);
    // An out-of-range value in the record must not reach the enum, so the ramp type is still the
    // default Curve.
    EXPECT_EQ(ramp->RampParams.RampType, RampCreator::RampType::Curve)
        << "the refused record keeps its defaults";
}

TEST_F(RampTest, ShippedCatalogueAndMaterials) {
    engine::LogCapture log;
    const std::shared_ptr<RampData> data = RampData::Load();
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->GetCurve(RampData::RampCurve::EsimerkkiCurve).empty());
    EXPECT_FALSE(data->GetCurve(RampData::RampCurve::EsimerkkiCurve2).empty());
    ASSERT_NE(data->GetPhysicsMaterial(), nullptr);
    const auto wood = data->GetMaterial(RampData::MaterialType::Plank);
    const auto steel = data->GetMaterial(RampData::MaterialType::Steel);
    // Stops the test here if either material is missing, since the next lines dereference both.
    ASSERT_TRUE(wood && steel);
    ASSERT_TRUE(wood->mainTexture() && steel->mainTexture());
    EXPECT_NE(wood->mainTexture()->pixelData(), steel->mainTexture()->pixelData())
        << "wood and steel look apart";
    // The stands take the same kinds from the game data.
    SupportStandCreator* stand = &Inactive("Stand").AddComponent<SupportStandCreator>();
    // Walks kinds 1 to 7 and leaves out 0. The cast names the global MaterialType, a separate enum
    // from RampData::MaterialType used above.
    for (int kind = 1; kind < 8; ++kind)
        EXPECT_NE(stand->GetMaterial(static_cast<::MaterialType>(kind)), nullptr) << kind;
    // The capture was opened before the catalogue was loaded, so this covers loading as well as
    // the material lookups.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}
