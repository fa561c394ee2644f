// Bezier curves: the worked example, low degrees, the 16-point cap and the measured length.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "construction/bezier.h"
#include "engine/base/log.h"

using engine::Vector3;

TEST(BezierTest, PointsOnLowDegreeCurves) {
    std::vector<Vector3> quadratic{{0, 0, 0}, {1, 2, 0}, {2, 0, 0}};
    // At t = 0.5 the weights are 0.25, 0.5 and 0.25, so the middle point's y of 2 counts for half
    // and gives 1.
    const Vector3 mid = Bezier::GetPoint(0.5f, quadratic);
    EXPECT_NEAR(mid.x, 1.0f, 1e-6f);
    EXPECT_NEAR(mid.y, 1.0f, 1e-6f);
    // t is held to 0 ... 1, and the ends come out exactly, without rounding.
    EXPECT_EQ(Bezier::GetPoint(-1.0f, quadratic), quadratic.front());
    EXPECT_EQ(Bezier::GetPoint(2.0f, quadratic), quadratic.back());

    std::vector<Vector3> line{{0, 0, 0}, {4, 0, 2}};
    const Vector3 quarter = Bezier::GetPoint(0.25f, line);
    EXPECT_NEAR(quarter.x, 1.0f, 1e-6f);
    EXPECT_NEAR(quarter.z, 0.5f, 1e-6f);
    // The length is a sum of chords, which on a straight line is exact for any sampling: sqrt(16 +
    // 4). A count of 1 leaves no chord to measure and gives 0.
    EXPECT_NEAR(Bezier::GetCurveLength(line, 10), std::sqrt(20.0f), 1e-5f);
    EXPECT_EQ(Bezier::GetCurveLength(line, 1), 0.0f);

    std::vector<Vector3> none;
    EXPECT_EQ(Bezier::GetPoint(0.3f, none), Vector3::zero());
    // The table has to reach 16!, since a curve of 17 points has degree 16 and its binomials need
    // it.
    EXPECT_FLOAT_EQ(Bezier::Factorial()[16], 20922789888000.0f);
    EXPECT_FLOAT_EQ(Bezier::Binomial(4, 2), 6.0f);
}

TEST(BezierTest, MoreThanSixteenPointsAreCutInPlace) {
    std::vector<Vector3> points;
    for (int i = 0; i < 20; ++i)
        points.emplace_back(static_cast<float>(i), static_cast<float>(i % 3), 0.0f);
    std::vector<Vector3> first16(points.begin(), points.begin() + 16);
    // GetPoint may shorten the list it is given, so the expected curve gets a list of its own.
    std::vector<Vector3> copy = first16;
    engine::LogCapture log;
    const Vector3 p = Bezier::GetPoint(0.4f, points);
    // The caller's own vector was shortened from 20 points to 16, so code that goes on using the
    // list sees the loss.
    EXPECT_EQ(points.size(), 16u);
    EXPECT_EQ(p, Bezier::GetPoint(0.4f, copy)) << "the degree-15 curve of the first 16 points";
    EXPECT_EQ(log.Count("more than 16 control points"), 1u);

    // The edge case: despite the wording of the message, 17 points are neither cut nor logged, so
    // the count stays at the one message from the 20 points.
    std::vector<Vector3> seventeen(17, Vector3(1, 1, 1));
    Bezier::GetPoint(0.5f, seventeen);
    EXPECT_EQ(seventeen.size(), 17u) << "degree 16 is taken as it is";
    EXPECT_EQ(log.Count("more than 16 control points"), 1u);
}
