/*
 * Checks the vector types' geometry with inputs whose answers can be worked out by hand. The cases
 * fix the sign of angles, the tolerance of ==, and what happens to zero or tiny vectors, which
 * have no usable direction. Results that go through roots or trigonometry are compared with a
 * tolerance, while results that must be the zero vector use ==.
 */
#include <gtest/gtest.h>

#include "engine/base/vector2.h"
#include "engine/base/vector3.h"
#include "engine/base/vector4.h"

namespace engine {
namespace {

// The tolerance applies to each component separately, so a failure names the axis that is off.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(VectorTest, SignedAngleFollowsTheLeftHandedFrame) {
    struct Case {
        Vector3 from, to, axis;
        float expected;
    };
    const Case cases[] = {
        // About +y, turning +z toward +x (clockwise seen from above) is positive.
        {Vector3::forward(), Vector3::right(), Vector3::up(), 90},
        {Vector3::forward(), Vector3::left(), Vector3::up(), -90},
        {Vector3::forward(), Vector3::right(), Vector3::down(), -90},
        // About +x, forward tipping down is positive.
        {Vector3::forward(), Vector3::down(), Vector3::right(), 90},
        {Vector3::forward(), {1, 0, 1}, Vector3::up(), 45},
        {Vector3::forward(), Vector3::back(), Vector3::up(), 180},  // sign of zero counts as +
        {Vector3::forward(), Vector3::forward(), Vector3::up(), 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.expected, 1e-3f);
    }
    // In two dimensions the positive turn is from +x toward +y, which is counterclockwise with y
    // up.
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right(), Vector2::up()), 90.0f, 1e-3f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::up(), Vector2::right()), -90.0f, 1e-3f);
}

TEST(VectorTest, AngleAndNormalisationOfTinyVectors) {
    // A zero vector has no direction, so the angle is defined as 0 instead of coming out as NaN
    // from a division by zero.
    EXPECT_EQ(Vector3::Angle(Vector3::zero(), Vector3::up()), 0.0f);
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {1, 1, 0}), 45.0f, 1e-4f);
    // A length of 1e-6 counts as too short to normalise and gives zero, not a unit vector.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).Normalized(), Vector3::zero());
    ExpectNear(Vector3(0, 3, 4).Normalized(), {0, 0.6f, 0.8f});
    EXPECT_EQ(Vector2(0, 0).Normalized(), Vector2::zero());
}

TEST(VectorTest, EqualityIsApproximate) {
    // A gap of about 5e-6 still counts as equal, and one of 1e-4 does not.
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000005f));
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, 3.0001f));
    EXPECT_TRUE(Vector2(1, 2) != Vector2(1, 2.001f));
    EXPECT_TRUE(Vector4(1, 2, 3, 4) == Vector4(1, 2, 3, 4));
}

TEST(VectorTest, ProjectionsAndReflection) {
    // The axis need not have unit length: the dot product 8 over the squared length 4 gives 2, and
    // 2 times (0, 2, 0) is (0, 4, 0).
    ExpectNear(Vector3::Project({3, 4, 5}, {0, 2, 0}), {0, 4, 0});
    ExpectNear(Vector3::ProjectOnPlane({3, 4, 5}, {0, 2, 0}), {3, 0, 5});
    // Projecting on a zero axis gives zero, so the matching plane projection returns its input
    // unchanged.
    EXPECT_EQ(Vector3::Project({3, 4, 5}, Vector3::zero()), Vector3::zero());
    ExpectNear(Vector3::ProjectOnPlane({3, 4, 5}, Vector3::zero()), {3, 4, 5});
    ExpectNear(Vector3::Reflect({1, -1, 0}, Vector3::up()), {1, 1, 0});
    ExpectNear(Vector3::ClampMagnitude({0, 10, 0}, 2), {0, 2, 0});
}

TEST(VectorTest, MoveTowardsStopsAtTheTarget) {
    // A step of 3 covers part of the distance 10, but would pass a target at distance 1 and so
    // lands on it.
    ExpectNear(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
    ExpectNear(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), {1, 0, 0});
    // A negative step moves away.
    ExpectNear(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, -2), {-2, 0, 0});
}

TEST(VectorTest, SlerpTurnsDirectionAndLerpsLength) {
    // Halfway between directions 90 degrees apart is 45 degrees, and halfway between lengths 1 and
    // 3 is 2.
    ExpectNear(Vector3::Slerp({1, 0, 0}, {0, 0, 3}, 0.5f),
               Vector3(std::sqrt(0.5f), 0, std::sqrt(0.5f)) * 2.0f, 1e-4f);
    // The weight is clamped to 1, so 2 gives the end vector.
    ExpectNear(Vector3::Slerp({1, 0, 0}, {0, 0, 3}, 2.0f), {0, 0, 3}, 1e-4f);
    // Opposite directions still rotate (through some perpendicular) and keep unit length.
    const Vector3 mid = Vector3::Slerp({1, 0, 0}, {-1, 0, 0}, 0.5f);
    EXPECT_NEAR(mid.Magnitude(), 1.0f, 1e-4f);
    EXPECT_NEAR(mid.x, 0.0f, 1e-4f);
    // The two limits act separately: the turn stops at 45 of the 90 degrees, and the length grows
    // by 0.5 from 1 toward 2.
    const Vector3 turned = Vector3::RotateTowards({1, 0, 0}, {0, 0, 2}, Mathf::PI / 4, 0.5f);
    EXPECT_NEAR(Vector3::Angle(turned, {1, 0, 0}), 45.0f, 1e-3f);
    EXPECT_NEAR(turned.Magnitude(), 1.5f, 1e-4f);
}

TEST(VectorTest, ConversionsBetweenSizes) {
    const Vector3 widened = Vector2(1, 2);
    EXPECT_EQ(widened.z, 0.0f);
    EXPECT_EQ(static_cast<Vector2>(Vector3(1, 2, 3)), Vector2(1, 2));
    const Vector4 w = Vector3(1, 2, 3);
    EXPECT_EQ(w.w, 0.0f);
    Vector3 n{0, 2, 0};
    Vector3 t{1, 1, 0};
    // Both arguments change in place. The first keeps its direction, and the second loses its part
    // along the first: (1, 1, 0) becomes (1, 0, 0).
    Vector3::OrthoNormalize(n, t);
    ExpectNear(n, Vector3::up());
    ExpectNear(t, Vector3::right());
}

}  // namespace
}  // namespace engine
