// The level path and curves in small scenes built in code: straight and curved progress, the arcs, the
// curve chain and the ramp build order.
#include <cmath>
#include <vector>

#include "core/catalogues/level_meta_data.h"
#include "engine/base/log.h"
#include "engine/base/quaternion.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "level/curve.h"
#include "level/goal.h"
#include "level/level_controller.h"
#include "level/level_path.h"
#include "level/start_spot.h"
#include "tests/level/level_fixture.h"

using engine::Vector3;

namespace {

// Adds nothing to Behaviour: the ramp order depends on where the object stands, so an empty
// component is enough.
class FakeRamp : public engine::Behaviour {};

// Builds a level from bare objects under one root. Markers belong in the scene before Path() is
// called, because that initializes the path at once.
class PathScene : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        MakeEngine();
        root = &engine::CreateObject("Level");
        root->AddComponent<LevelMetaData>();
    }
    // The parent is set before the position, so position is meant in world space even below a
    // parent that is away from the origin. AddCurve relies on this when it gives a curve and its
    // Start child the same marker.
    engine::SceneObject& Child(const char* name, Vector3 position, engine::SceneObject* parent = nullptr) {
        engine::SceneObject& o = engine::CreateObject(name);
        o.transform().SetParent(&(parent != nullptr ? *parent : *root).transform(), false);
        o.transform().SetPosition(position);
        return o;
    }
    void AddStartAndGoal(Vector3 goal) {
        Child("StartSpot", Vector3::zero()).AddComponent<StartSpot>();
        Child("Goal", goal).AddComponent<Goal>();
    }
    // The Start child lies at the curve's own position. Without endMarker the curve has a single
    // marker, and its end is then taken from the arc.
    Curve& AddCurve(Vector3 marker, float radius, float angle, const Vector3* endMarker = nullptr) {
        engine::SceneObject& o = Child("Curve", marker);
        Curve& c = o.AddComponent<Curve>();
        c.CurveRadius = radius;
        c.CurveAngle = angle;
        Child("Start", marker, &o);
        if (endMarker != nullptr) Child("End", *endMarker, &o);
        return c;
    }
    LevelPath& Path() {
        LevelPath& path = engine::CreateObject("LevelPath").AddComponent<LevelPath>();
        path.InitializePath();
        return path;
    }
    engine::SceneObject* root = nullptr;
};

}  // namespace

TEST_F(PathScene, StraightProgressIsTheHorizontalDistanceFromTheStart) {
    AddStartAndGoal(Vector3(0, 5, 100));
    LevelPath& path = Path();
    EXPECT_FALSE(path.IsCurvedLevel);
    // Sideways distance counts too: 3 of the 100 horizontal units to the goal give 0.03, though
    // the point is no nearer the goal.
    EXPECT_NEAR(path.GetPercentageOnPath(Vector3(3, 0, 0), false), 0.03f, 1e-5f) << "beside the start";
    // Height is left out, so 50 of 100 units is one half even at y = 40. The next point, 300 units
    // out, is capped at 1.
    EXPECT_NEAR(path.GetPercentageOnPath(Vector3(0, 40, 50), false), 0.5f, 1e-5f);
    EXPECT_EQ(path.GetPercentageOnPath(Vector3(0, 0, 300), false), 1.0f);
    EXPECT_NEAR(path.LevelPlane().normal.x, 1.0f, 1e-5f);
    // Unlike progress, the forward vector keeps the goal's rise of 5, so z is 100 / sqrt(10025),
    // about 0.9988.
    EXPECT_NEAR(path.LevelForward().z, 100.0f / std::sqrt(100.0f * 100.0f + 25.0f), 1e-5f);
    const Vector3 onPlane = path.PutPointToPath(Vector3(4, 1, 20), false);
    EXPECT_NEAR(onPlane.x, 0.0f, 1e-5f);
    EXPECT_NEAR(onPlane.z, 20.0f, 1e-5f);
}

// A respawn on a straight level stands on the level's plane and faces along its start heading, whatever
// that heading is.
TEST_F(PathScene, AStraightLevelsRespawnFacesTheStartHeading) {
    engine::SceneObject& start = Child("StartSpot", Vector3(5, 0, 2));
    start.transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
    start.AddComponent<StartSpot>();
    Child("Goal", Vector3(105, 0, 2)).AddComponent<Goal>();
    Path();
    LevelController& level = engine::CreateObject("Controllers").AddComponent<LevelController>();
    engine::SceneObject& checkpoint = Child("Checkpoint", Vector3(55, 0.05f, 3));
    checkpoint.SetTag("checkpoint");
    level.SetCheckpointReached(checkpoint);
    // The checkpoint stands at z = 3, one unit off the line from start to goal at z = 2. Only that
    // offset is removed; x and the height stay.
    EXPECT_LT(Vector3::Distance(level.CheckpointPosition(), Vector3(55, 0.05f, 2)), 1e-4f);
    EXPECT_LT(Vector3::Angle(level.CheckpointRotation() * Vector3::forward(), Vector3::right()), 0.01f);
}

TEST_F(PathScene, GoalNearTheStartGivesNoProgressAndAMissingGoalIsRetriedLater) {
    AddStartAndGoal(Vector3(0, 0, 0.5f));
    // By plain division this would be 0.4 / 0.5 = 0.8, but a goal this close to the start yields
    // 0.
    EXPECT_EQ(Path().GetPercentageOnPath(Vector3(0, 0, 0.4f), false), 0.0f);

    engine::DestroyImmediate(engine::FindObjectOfType<Goal>()->gameObject());
    // The path made above is still the instance. Initialized again with no goal it reports 0, and
    // a later query picks up Goal2, where 10 of 20 units give 0.5.
    LevelPath& path = *LevelPath::Instance();
    path.InitializePath();
    EXPECT_EQ(path.GetPercentageOnPath(Vector3(0, 0, 10), false), 0.0f);
    Child("Goal2", Vector3(0, 0, 20)).AddComponent<Goal>();
    EXPECT_NEAR(path.GetPercentageOnPath(Vector3(0, 0, 10), false), 0.5f, 1e-5f)
        << "the query builds the path";
}

TEST(CurvePoints, CountIsPointFourPerDegreePerUnitCappedAtAThousand) {
    // 0.4 * 30 * 45 = 540. The next case would be 3600 without the cap, and the sign of the angle
    // does not matter.
    EXPECT_EQ(Curve::PointCount(30, 45), 540);
    EXPECT_EQ(Curve::PointCount(100, 90), 1000);
    EXPECT_EQ(Curve::PointCount(30, -45), 540);
    // 0.4 * 1 * 4 = 1.6 is cut down to 1, and a single point makes no arc, so ArcPoints returns an
    // empty list.
    EXPECT_EQ(Curve::PointCount(1, 4), 1);
    EXPECT_TRUE(Curve::ArcPoints(Vector3::zero(), Vector3(0, 0, -1), 1, 4).empty()) << "too few points";
}

TEST(CurvePoints, ATurnBendsAwayFromTheArrivingLineOnItsSide) {
    // The arc begins at the first point and the second tells where the line arrives from, here
    // along +z. A negative angle turns toward +x, a positive one toward -x.
    const std::vector<Vector3> right = Curve::ArcPoints(Vector3(0, 2, 10), Vector3(0, 0, 0), 30, -45);
    const std::vector<Vector3> left = Curve::ArcPoints(Vector3(0, 2, 10), Vector3(0, 0, 0), 30, 45);
    ASSERT_EQ(right.size(), 540u);
    EXPECT_EQ(right.front(), Vector3(0, 2, 10));
    EXPECT_GT(right.back().x, 5.0f);
    EXPECT_LT(left.back().x, -5.0f);
    for (const Vector3& p : left)
        EXPECT_EQ(p.y, 2.0f) << "the arc is flat";
    // The arc leaves along the arriving direction and stops one step short of the full turn.
    EXPECT_NEAR((left[1] - left[0]).Normalized().z, 1.0f, 1e-3f);
    const Vector3 last = left[539] - left[538];
    // Measured from +z toward +x, a left turn has a negative heading. One step is 45 / 540, about
    // 0.083 degrees, so the last segment heads about -44.92.
    EXPECT_NEAR(std::atan2(last.x, last.z) * 57.29578f, -45.0f + 45.0f / 540.0f, 0.1f);
}

TEST_F(PathScene, CurvesChainInHierarchyOrderAndReportTheirEnds) {
    AddStartAndGoal(Vector3(-80, 0, 150));
    const Vector3 endMarker(-40, 0, 120);
    Curve& first = AddCurve(Vector3(0, 0, 40), 30, 45);
    Curve& second = AddCurve(Vector3(-30, 0, 90), 20, -30, &endMarker);
    // Only the second curve is asked for its points, yet the first is created as well, because its
    // end fixes the direction in which the second arrives.
    second.CreatePathPoints(true);
    ASSERT_TRUE(first.IsCreated);
    EXPECT_EQ(first.EndPosition, first.PathPoints.back()) << "one marker: the last arc point";
    EXPECT_EQ(second.EndPosition, endMarker) << "an end marker wins, wherever it lies";
    // The second arc continues the line from the first curve's end to its own marker.
    const Vector3 arriving = (Vector3(-30, 0, 90) - first.EndPosition).Normalized();
    EXPECT_NEAR(Vector3::Dot((second.PathPoints[1] - second.PathPoints[0]).Normalized(), arriving), 1.0f,
                1e-3f);
}

TEST_F(PathScene, CurvedLevelHeadingFollowsTheArcAndProgressEndsAtTheGoal) {
    AddStartAndGoal(Vector3(-120, 0, 130));
    AddCurve(Vector3(0, 0, 40), 30, 90);
    LevelPath& path = Path();
    ASSERT_TRUE(path.IsCurvedLevel);
    // The arc's centre is (-30, 0, 40), so this point is about 29.7 units from it and some 48
    // degrees into the turn, well inside the 90-degree arc.
    const PathPosition mid = path.GetPathPosition(Vector3(-10, 0, 62), false, false);
    EXPECT_LT(mid.Angle, -10.0f) << "a left-hand arc heads below 0";
    EXPECT_GT(mid.Percentage01, 0.0f);
    EXPECT_LT(mid.Percentage01, 1.0f);
    const PathPosition behind = path.GetPathPosition(Vector3(0, 0, -5), false, false);
    EXPECT_EQ(behind.Percentage01, 0.0f);
    EXPECT_NEAR(behind.Angle, 0.0f, 1e-3f);
    EXPECT_EQ(path.GetPercentageOnPath(Vector3(-200, 0, 130), false), 1.0f);

    // The height comes from the path, not from the point's y = 3, so the result matches the
    // position found above for the same x and z.
    const Vector3 cp = path.PutPointToPath(Vector3(-10, 3, 62), true);
    EXPECT_EQ(cp.y, 0.0f);
    EXPECT_NEAR(Vector3::Distance(cp, mid.Position), 0.0f, 1e-3f);
}

TEST_F(PathScene, RampOrderIsByDistanceFromTheStartWithTiesInHierarchyOrder) {
    {
        // With neither start nor goal in the scene, the query logs both problems and falls back to
        // 0. Path and ramp are destroyed before the block ends, so they cannot take part in the
        // ordering below.
        engine::LogCapture log;
        LevelPath& early = engine::CreateObject("LevelPath").AddComponent<LevelPath>();
        FakeRamp& orphan = Child("Ramp", Vector3(0, 0, 10)).AddComponent<FakeRamp>();
        EXPECT_EQ(early.GetRampCreationOrderNumber(orphan), 0);
        EXPECT_TRUE(log.Contains("StartPosition not set!!!"));
        EXPECT_TRUE(log.Contains("RAMP NOT FOUND???"));
        engine::DestroyImmediate(early.gameObject());
        engine::DestroyImmediate(orphan.gameObject());
    }
    AddStartAndGoal(Vector3(0, 0, 200));
    // Far is created first but lies 90 units out, so it comes last. TieA and TieB are both 10
    // units from the start in different directions, and their place under the root decides between
    // them.
    FakeRamp& far = Child("Far", Vector3(0, 0, 90)).AddComponent<FakeRamp>();
    FakeRamp& tieA = Child("TieA", Vector3(10, 0, 0)).AddComponent<FakeRamp>();
    FakeRamp& tieB = Child("TieB", Vector3(0, 0, 10)).AddComponent<FakeRamp>();
    LevelPath& path = Path();
    EXPECT_EQ(path.GetRampCreationOrderNumber(far), 2);
    EXPECT_EQ(path.GetRampCreationOrderNumber(tieA), 0);
    EXPECT_EQ(path.GetRampCreationOrderNumber(tieB), 1);
}
