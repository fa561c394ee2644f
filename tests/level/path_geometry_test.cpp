/*
 * Checks the flat path a level lays from its start through the curves to the goal. Build joins the
 * start, the points of each curve and the goal into one list, fills the straight gaps between them
 * and gives the points a progress from 0 to 1. The lookups then work on that list: GetIndex picks
 * a point whose index PositionNear needs, PositionAt goes by progress with a cursor the caller
 * keeps, and PathFrom collects the points ahead. SignedHeading is tested alone; the path's angles
 * follow the same convention.
 */
#include "level/path_geometry.h"

#include <gtest/gtest.h>

#include <vector>

using engine::Vector3;

TEST(SignedHeading, MeasuresFromForwardPositiveTowardRight) {
    EXPECT_NEAR(SignedHeading(Vector3(1, 0, 0)), 90.0f, 1e-4f);
    EXPECT_NEAR(SignedHeading(Vector3(-1, 0, 0)), -90.0f, 1e-4f);
    EXPECT_NEAR(SignedHeading(Vector3(0, 0, 1)), 0.0f, 1e-4f);
    // Straight back comes out as +180, not -180, and a zero vector gives 0 instead of NaN.
    EXPECT_NEAR(SignedHeading(Vector3(0, 0, -1)), 180.0f, 1e-3f);
    EXPECT_EQ(SignedHeading(Vector3::zero()), 0.0f);
}

// Straight stretches between the start, the curves and the goal are filled about 1 unit apart.
TEST(CurvedPath, FillsGapsWithStepsThatGrowPastOneHundredUnits) {
    struct Case {
        float gap;
        std::vector<float> expected;  // fill points' distances from the start
    };
    // A 250 unit gap starts at 1 and steps by 2 up to 249, which is 125 points; a 150 unit gap
    // still steps by 1.
    std::vector<float> every2;
    for (int t = 1; t <= 249; t += 2)
        every2.push_back(static_cast<float>(t));
    std::vector<float> every1;
    for (int t = 1; t <= 149; ++t)
        every1.push_back(static_cast<float>(t));
    const Case cases[] = {{250.0f, every2}, {150.0f, every1}, {1.2f, {}}};
    for (const Case& c : cases) {
        const std::vector<Vector3> arc{Vector3(0, 0, c.gap), Vector3(0, 0, c.gap + 0.5f)};
        CurvedPath path;
        // The goal sits on the arc's end, so only the start gap is filled.
        path.Build(Vector3::zero(), {{arc[0], arc[1], &arc}}, arc[1]);
        std::vector<float> fills;
        // Index 0 is the start itself; the tolerance stops the loop at the curve's first point.
        for (std::size_t i = 1; i < path.pathPoints.size() && path.pathPoints[i].z < c.gap - 1e-3f; ++i)
            fills.push_back(path.pathPoints[i].z);
        ASSERT_EQ(fills.size(), c.expected.size()) << "gap " << c.gap;
        for (std::size_t i = 0; i < fills.size(); ++i)
            EXPECT_NEAR(fills[i], c.expected[i], 1e-3f) << "gap " << c.gap;
    }
}

TEST(CurvedPath, GoalStretchEndsOnTheGoalAndProgressRunsZeroToOne) {
    const std::vector<Vector3> arc{Vector3(0, 0, 0), Vector3(0, 0, 0.5f)};
    CurvedPath path;
    path.Build(Vector3::zero(), {{arc[0], Vector3(0, 0, 0.5f), &arc}}, Vector3(0, 0, 10.7f));
    // start, arc (2), fills at 1..10 from the arc end, goal
    ASSERT_EQ(path.Count(), 1 + 2 + 10 + 1);
    EXPECT_NEAR(path.pathPoints[path.Count() - 2].z, 10.5f, 1e-4f);
    EXPECT_EQ(path.pathPoints.back(), Vector3(0, 0, 10.7f));
    EXPECT_EQ(path.distance01.front(), 0.0f);
    EXPECT_EQ(path.distance01.back(), 1.0f);
    // Equal neighbours are allowed: the start and the curve's first point coincide here, and both
    // stay in the list.
    for (std::size_t i = 1; i < path.distance01.size(); ++i)
        EXPECT_GE(path.distance01[i], path.distance01[i - 1]);
    ASSERT_EQ(path.pathDirections.size(), path.pathPoints.size());
}

class ElbowPath : public ::testing::Test {
protected:
    // 10 units along +z, then 10 along +x (an arc of two points at the corner).
    void SetUp() override {
        arc_ = {Vector3(0, 0, 10), Vector3(0.5f, 0, 10)};
        path_.Build(Vector3::zero(), {{arc_[0], arc_[1], &arc_}}, Vector3(10.5f, 0, 10));
    }
    // Build receives a pointer to this vector, so it is declared before the path and outlives it.
    std::vector<Vector3> arc_;
    CurvedPath path_;
};

TEST_F(ElbowPath, PositionsProjectOntoTheLineWithItsHeading) {
    // A point behind the start is held at the start, and its height of 4 does not reach the
    // result.
    const PathPosition before =
        path_.PositionNear(Vector3(0.3f, 4, -3), path_.GetIndex(Vector3(0.3f, 4, -3), true, 0));
    EXPECT_EQ(before.Percentage01, 0.0f);
    EXPECT_EQ(before.Position, Vector3::zero());
    EXPECT_NEAR(before.Angle, 0.0f, 1e-3f);

    const Vector3 alongX(6.0f, 0, 11.0f);
    const PathPosition onX = path_.PositionNear(alongX, path_.GetIndex(alongX, true, 0));
    EXPECT_NEAR(onX.Position.x, 6.0f, 1e-4f);
    EXPECT_NEAR(onX.Position.z, 10.0f, 1e-4f);
    EXPECT_EQ(onX.Position.y, 0.0f);
    EXPECT_NEAR(onX.Angle, 90.0f, 1e-3f);

    const Vector3 beyond(30.0f, 0, 10.0f);
    const PathPosition end = path_.PositionNear(beyond, path_.GetIndex(beyond, true, 0));
    EXPECT_EQ(end.Percentage01, 1.0f);
    EXPECT_NEAR(end.Position.x, 10.5f, 1e-4f);
}

TEST_F(ElbowPath, HillClimbFromAStaleIndexFindsTheSamePointAsAFullScan) {
    const Vector3 p(3.2f, 0, 10.1f);
    EXPECT_EQ(path_.GetIndex(p, false, 0), path_.GetIndex(p, true, 0));
    // From the far end the climb has to come back round the corner; z 2.2 is nearest to the point
    // at z 2, index 2.
    EXPECT_EQ(path_.GetIndex(Vector3(0, 0, 2.2f), false, path_.Count() - 1), 2);
}

TEST_F(ElbowPath, ProgressCursorWalksBackAndZeroGivesTheFirstPoint) {
    int cursor = path_.Count() - 1;
    const PathPosition half = path_.PositionAt(0.25f, cursor);
    EXPECT_LT(cursor, path_.Count() / 2);
    // The path is 10 + 0.5 + 10 = 20.5 long, and a quarter of that is 5.125, still on the first
    // leg.
    EXPECT_NEAR(half.Position.z, 5.125f, 0.05f);

    int zero = 5;
    const PathPosition first = path_.PositionAt(0.0f, zero);
    EXPECT_EQ(first.Position, Vector3::zero());
    EXPECT_EQ(first.Percentage01, 0.0f);
}

TEST_F(ElbowPath, PathAheadTakesPointsUntilTheDistanceIsUsed) {
    const std::vector<Vector3> ahead = path_.PathFrom(Vector3(0, 0, 2), 3.5f);
    ASSERT_EQ(ahead.size(), 5u);  // z 2, 3, 4, 5, 6: 4 steps of 1 exceed 3.5
    EXPECT_EQ(ahead.front(), Vector3(0, 0, 2));
    EXPECT_EQ(ahead.back(), Vector3(0, 0, 6));
    EXPECT_TRUE(CurvedPath{}.PathFrom(Vector3::zero(), 10.0f).empty());
}
