// The track's height control points: their number, their spacing along the plan, the drop onto the ground,
// and positions along a sampled path by fractional index.
#include <cmath>
#include <vector>

#include "construction/authoring/track_balls.h"
#include "engine/physics/colliders.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "tests/construction/construction_fixture.h"

using engine::Vector3;
using Piece = BalledTrack::Piece;

namespace {

// Compares component by component, so a failure names the axis that is off. The default tolerance
// of a millimetre leaves room for the rounding that adds up along a plan of several pieces.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The piece is filled by position: a straight flag, the length, then the radius and angle, which a
// straight leaves at zero.
Piece Line(float length) {
    return {true, length, 0.0f, 0.0f};
}
// The mirror of Line: the flag is false and the length stays zero, because an arc's length follows
// from its radius and angle. The angle is in degrees, and a positive one turns right: with +90 a
// track heading north leaves to the east.
Piece Arc(float radius, float angle) {
    return {false, 0.0f, radius, angle};
}

// A track builder in its plainest form: a plan, a holder, and what the rays pass.
class FakeTrack : public BalledTrack {
public:
    // The default frequency of 0.5 means one ball for every two metres of plan. The holder is a
    // scene object reached by reference and not destroyed here, so a FakeTrack can be made only
    // while an engine is running.
    explicit FakeTrack(std::vector<Piece> pieces, float frequency = 0.5f)
        : pieces_(std::move(pieces)), frequency_(frequency), holder_(engine::CreateObject("Balls")) {}
    Vector3 PlanStart() const override { return start; }
    Vector3 PlanHeading() const override { return heading; }
    std::vector<Piece> Pieces() const override { return pieces_; }
    float BallFrequency() const override { return frequency_; }
    float GroundOffset() const override { return 0.2f; }
    engine::Transform& BallHolder() override { return holder_.transform(); }
    std::vector<engine::SceneObject*> CastThrough() override { return through; }

    // Balls are known by their child index under the holder, so the order of the children is the
    // order along the track.
    Vector3 Ball(int k) { return holder_.transform().GetChild(k)->Position(); }
    int Count() { return holder_.transform().ChildCount(); }

    // The start is off the origin and above the ground on purpose. Its height of 3 tells a freshly
    // created ball, which sits at the start, from a placed one, which keeps its own height.
    Vector3 start{10, 3, 0};
    Vector3 heading = Vector3::forward();
    // Filled by a test with the objects that the ground rays have to ignore; empty means nothing
    // is skipped.
    std::vector<engine::SceneObject*> through;

private:
    std::vector<Piece> pieces_;
    float frequency_;
    engine::SceneObject& holder_;
};

}  // namespace

class TrackBallsTest : public ConstructionTest {};

TEST_F(TrackBallsTest, CountFollowsThePlanAndFrequency) {
    // Length times frequency: 100 x 0.5 gives 50. The lower bound is two balls, one for each end,
    // which is why a frequency raised to 0.01 (100 x 0.01 = 1) and a plan of no length both give
    // 2.
    EXPECT_EQ(BallCount(100.0f, 0.5f), 50);
    EXPECT_EQ(BallCount(100.0f, 0.02f), 2);
    EXPECT_EQ(BallCount(100.0f, 0.0f), 2) << "the frequency is at least 0.01";
    EXPECT_EQ(BallCount(0.0f, 0.5f), 2);
    // A left turn counts by the size of its angle, 10 x pi / 2 = 15.708, and the straight of
    // negative length adds nothing.
    EXPECT_NEAR(PlanFlatLength({Line(30), Arc(10, -90), Line(-5)}), 30.0f + 15.70796f, 1e-3f);

    FakeTrack track({Line(60), Line(40)});
    CreateBalls(track);
    ASSERT_EQ(track.Count(), 50);
    // CreateBalls alone doesn't spread the balls: the last of the 50 is still at the plan's start,
    // height included, until UpdateBalls runs.
    ExpectNear(track.Ball(49), track.start);
    // Fewer: the surplus goes from the end, the first ones stay.
    engine::SceneObject* first = &track.BallHolder().GetChild(0)->gameObject();
    FakeTrack shorter({Line(20)});
    engine::Transform& holder = track.BallHolder();
    // Hands all 50 balls to the shorter track. Taking child 0 each time empties the holder from
    // the front, so the balls arrive in their old order and the one in first is still first.
    while (holder.ChildCount() > 0)
        holder.GetChild(0)->SetParent(&shorter.BallHolder(), false);
    // The plan of 20 m wants 10 balls, so 40 of the 50 go. Comparing addresses below proves that
    // the first ball was kept and not made anew.
    CreateBalls(shorter);
    ASSERT_EQ(shorter.Count(), 10);
    EXPECT_EQ(&shorter.BallHolder().GetChild(0)->gameObject(), first);
}

TEST_F(TrackBallsTest, SpacedEvenlyAlongStraightsAndArcsKeepingHeights) {
    // 20 m north, a quarter turn right of radius 20/pi (10 m), 20 m east: 50 m, 11 balls 5 m apart.
    FakeTrack track({Line(20), Arc(20.0f / 3.14159265f, 90), Line(20)}, 0.225f);
    // 50 m x 0.225 = 11.25, so 11 balls. Both ends carry one, which leaves 10 gaps of 5 m.
    CreateBalls(track);
    ASSERT_EQ(track.Count(), 11);
    // Gives each ball its own index as height and a wrong x and z, so the checks below show that
    // UpdateBalls rewrites the plan position and leaves y alone.
    for (int k = 0; k < track.Count(); ++k)
        track.BallHolder().GetChild(k)->SetPosition(Vector3(0, static_cast<float>(k), 0));
    UpdateBalls(track);
    const float r = 20.0f / 3.14159265f;
    // The height is the ball's own 0, not the start's 3.
    ExpectNear(track.Ball(0), {10, 0, 0});
    ExpectNear(track.Ball(4), {10, 4, 20});
    // Halfway round the arc: 45 degrees about its centre (10 + r, 20).
    ExpectNear(track.Ball(5), {10 + r - r * std::cos(0.7853982f), 5, 20 + r * std::sin(0.7853982f)});
    // Ball 6 is 30 m along, where the arc ends: r to the side and r ahead of where it began. From
    // there the heading is east, so the last 20 m go to x alone.
    ExpectNear(track.Ball(6), {10 + r, 6, 20 + r});
    ExpectNear(track.Ball(10), {30 + r, 10, 20 + r}, 2e-3f);

    // Moving the plan moves the balls sideways only.
    track.start = {-5, 0, 0};
    UpdateBalls(track);
    ExpectNear(track.Ball(4), {-5, 4, 20});
}

TEST_F(TrackBallsTest, DroppedOntoTheGroundPastWhatTheRaysMustNotHit) {
    engine::SceneObject& ground = engine::CreateObject("Ground");
    ground.transform().SetPosition({0, -1, 50});
    ground.AddComponent<engine::BoxCollider>().SetSize({40, 2, 40});  // top at 0, z 30 ... 70
    engine::SceneObject& train = engine::CreateObject("Train");
    train.transform().SetPosition({0, 5, 50});
    train.AddComponent<engine::BoxCollider>().SetSize({40, 2, 40});
    engine::SceneObject& zone = engine::CreateObject("Zone");
    zone.transform().SetPosition({0, 10, 50});
    auto& trigger = zone.AddComponent<engine::BoxCollider>();
    trigger.SetSize({40, 2, 40});
    trigger.SetIsTrigger(true);
    // The frame runs with all three boxes in place, before any ray is cast.
    Frames(1);

    FakeTrack track({Line(100)}, 0.05f);
    track.start = {0, 0, 0};
    // The train's box spans y 4 to 6 above the ground, so a ray from above would stop on it if it
    // weren't listed here. The zone isn't listed: being a trigger has to be enough.
    track.through = {&train};
    CreateBalls(track);
    UpdateBalls(track);
    ASSERT_EQ(track.Count(), 5);  // at z 0, 25, 50, 75, 100
    // The result counts the balls that found ground. The box reaches from z 30 to 70, so of the
    // five only the ball at z 50 is over it.
    EXPECT_EQ(RaycastGround(track), 1);
    // The ground's top at 0 plus the track's GroundOffset of 0.2.
    ExpectNear(track.Ball(2), {0, 0.2f, 50});
    ExpectNear(track.Ball(1), {0, 0, 25});  // nothing below: the ball stays
    // The train and the ball have to be active after the cast, whatever was done to keep the rays
    // from hitting them.
    EXPECT_TRUE(train.activeSelf());
    EXPECT_TRUE(track.BallHolder().GetChild(2)->gameObject().activeSelf());
}

TEST_F(TrackBallsTest, PathIndexOperations) {
    // The steps are uneven (1, 1, 2, 0 and 2 long), so an index and a distance can't be mistaken
    // for each other, and points 3 and 4 coincide to give a step of no length.
    const std::vector<Vector3> p = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 4}, {0, 0, 4}, {0, 0, 6}};
    // A quarter of the way from point 2 at z 2 to point 3 at z 4 is z 2.5. Indices outside the
    // path are held to its ends.
    ExpectNear(PathIndexPosition(p, 2.25f), {0, 0, 2.5f});
    ExpectNear(PathIndexPosition(p, -3.0f), p.front());
    ExpectNear(PathIndexPosition(p, 9.0f), p.back());

    // The inverse lookup works on the nearest place on the path: the metre to the side is dropped
    // and z 0.25 gives index 0.25. Positions beyond either end give the end's index.
    EXPECT_NEAR(PathIndexFromPosition(p, {1, 0, 0.25f}), 0.25f, 1e-5f);
    EXPECT_NEAR(PathIndexFromPosition(p, {0, 0, 2.5f}), 2.25f, 1e-5f);
    EXPECT_NEAR(PathIndexFromPosition(p, {0, 0, 9}), 5.0f, 1e-5f);
    EXPECT_NEAR(PathIndexFromPosition(p, {0, 0, -9}), 0.0f, 1e-5f);

    // travel is in metres and expected is an index. From index 1 (z 1), 2 m lead to z 3, which is
    // halfway along the step from 2 to 4, hence 2.5. Running off the front gives 0, but running
    // off the end gives 6, the number of points and one more than the last index.
    struct Case {
        float start, travel, expected;
    } cases[] = {
        {0.0f, 1.5f, 1.5f},
        {1.0f, 2.0f, 2.5f},
        {2.5f, 0.0f, 2.5f},
        {2.5f, 0.25f, 2.625f},
        {2.5f, -0.5f, 2.25f},
        {2.5f, -2.0f, 1.0f},
        {0.5f, -3.0f, 0.0f},
        {1.0f, 30.0f, 6.0f},
        // Through and onto the zero-length step between 3 and 4.
        {2.0f, 2.0f, 3.0f},
        {3.0f, 1.0f, 4.5f},
        {5.0f, -2.0f, 4.0f},
        {4.0f, 0.0f, 4.0f},
    };
    for (const Case& c : cases) {
        const float index = DeltaPathIndex(p, c.start, c.travel);
        // A step of no length is where dividing by the step's length would give NaN. The cases pin
        // which twin is reached: going forward from 2 it is point 3, going back from 5 it is point
        // 4.
        EXPECT_FALSE(std::isnan(index)) << c.start << " + " << c.travel;
        EXPECT_NEAR(index, c.expected, 1e-4f) << c.start << " + " << c.travel;
    }
    // A single point has no step to travel along, so the index stays 0 instead of becoming the
    // number of points.
    EXPECT_EQ(DeltaPathIndex({{1, 1, 1}}, 0.0f, 3.0f), 0.0f);
}
