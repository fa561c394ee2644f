#include "engine/base/quaternion.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Same rotation (q and -q both accepted).
void ExpectSameRotation(Quaternion a, Quaternion b) {
    EXPECT_GT(std::fabs(Quaternion::Dot(a, b)), 1.0f - 1e-5f)
        << "(" << a.x << "," << a.y << "," << a.z << "," << a.w << ") vs (" << b.x << "," << b.y << "," << b.z
        << "," << b.w << ")";
}

TEST(QuaternionTest, EulerRotatesKnownAxes) {
    struct Case {
        Vector3 euler;
        Vector3 input;
        Vector3 expected;
    };
    const Case cases[] = {
        {{0, 90, 0}, Vector3::forward(), Vector3::right()},  // positive yaw turns +z toward +x
        {{90, 0, 0}, Vector3::forward(), Vector3::down()},   // positive pitch tips the nose down
        {{0, 0, 90}, Vector3::right(), Vector3::up()},       // positive roll lifts +x toward +y
        {{0, -90, 0}, Vector3::forward(), Vector3::left()},
        {{0, 180, 0}, Vector3::right(), Vector3::left()},
        // z first, then x, then y: roll takes right to up, pitch leaves up... tipped to forward, yaw
        // turns forward to right.
        {{90, 90, 90}, Vector3::right(), Vector3::right()},
        {{90, 90, 0}, Vector3::up(), Vector3::right()},
        {{0, 90, 90}, Vector3::right(), Vector3::up()},
        {{90, 0, 90}, Vector3::right(), Vector3::forward()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectNear(Quaternion::Euler(c.euler) * c.input, c.expected);
    }
}

TEST(QuaternionTest, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{0, 0, 0},     {10, 20, 30},   {80, 200, 300}, {300, 45, 10},
                             {359, 1, 359}, {45, 135, 225}, {300, 359, 0},  {5, 0, 180}};
    for (const Vector3& e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        const Vector3 back = Quaternion::Euler(e).EulerAngles();
        ExpectNear(back, e, 2e-3f);
    }
}

TEST(QuaternionTest, EulerAnglesNormalisesToPositiveRange) {
    ExpectNear(Quaternion::Euler(-90, 0, 0).EulerAngles(), {270, 0, 0}, 2e-3f);
    ExpectNear(Quaternion::Euler(0, -30, -10).EulerAngles(), {0, 330, 350}, 2e-3f);
    // Beyond 90 degrees of pitch the same rotation has a different triple.
    ExpectSameRotation(Quaternion::Euler(Quaternion::Euler(120, 10, 0).EulerAngles()),
                       Quaternion::Euler(120, 10, 0));
    // Straight up or down the angles are not unique; the rotation must survive.
    for (float pitch : {90.0f, -90.0f}) {
        const Quaternion q = Quaternion::Euler(pitch, 30, 20);
        ExpectSameRotation(Quaternion::Euler(q.EulerAngles()), q);
    }
}

TEST(QuaternionTest, LookRotationPointsForwardAndKeepsUp) {
    struct Case {
        Vector3 forward, up;
    };
    const Case cases[] = {
        {{1, 0, 0}, Vector3::up()},  {{0, 0, -1}, Vector3::up()}, {{1, 2, 3}, Vector3::up()},
        {{0, -1, 1}, Vector3::up()}, {{1, 0, 0}, {0, 1, 1}},      {{0, 0, 1}, Vector3::right()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.forward.x << "," << c.forward.y << "," << c.forward.z);
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        ExpectNear(q * Vector3::forward(), c.forward.Normalized());
        // The rotated up lies in the plane of forward and the requested up, on the up side.
        const Vector3 up = q * Vector3::up();
        EXPECT_NEAR(Vector3::Dot(up, Vector3::Cross(c.forward, c.up).Normalized()), 0.0f, 1e-4f);
        EXPECT_GT(Vector3::Dot(up, c.up), 0.0f);
    }
    ExpectSameRotation(Quaternion::LookRotation(Vector3::right()), Quaternion::Euler(0, 90, 0));
    ExpectSameRotation(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
    // Looking straight up: no roll defined, forward must still be right.
    ExpectNear(Quaternion::LookRotation(Vector3::up()) * Vector3::forward(), Vector3::up());
    ExpectNear(Quaternion::LookRotation(Vector3::up()).EulerAngles(), {270, 0, 0}, 2e-3f);
}

TEST(QuaternionTest, FromToAndAngleAxis) {
    const Vector3 pairs[][2] = {{{1, 0, 0}, {0, 1, 0}},
                                {{0, 0, 1}, {0, 0, 5}},
                                {{1, 2, 3}, {-3, 0.5f, 2}},
                                {{0, 0, 1}, {0, 0, -1}},  // opposite: any half turn will do
                                {{0, 1, 0}, {0, -2, 0}}};
    for (const auto& p : pairs) {
        const Quaternion q = Quaternion::FromToRotation(p[0], p[1]);
        ExpectNear(q * p[0].Normalized(), p[1].Normalized());
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
    ExpectSameRotation(Quaternion::AngleAxis(90, {0, 5, 0}), Quaternion::Euler(0, 90, 0));
    ExpectSameRotation(Quaternion::AngleAxis(30, Vector3::zero()), Quaternion::identity());
    float angle;
    Vector3 axis;
    Quaternion::AngleAxis(72, {1, 1, 0}).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 72.0f, 1e-3f);
    ExpectNear(axis, Vector3(1, 1, 0).Normalized());
}

TEST(QuaternionTest, ProductInverseAndAngles) {
    const Quaternion a = Quaternion::Euler(10, 20, 30);
    const Quaternion b = Quaternion::Euler(-40, 5, 70);
    const Vector3 p{1, 2, 3};
    // (a * b) applies b first.
    ExpectNear((a * b) * p, a * (b * p));
    ExpectNear(Quaternion::Inverse(a) * (a * p), p);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(a, a), 0.0f, 1e-6f);
    // q and -q are the same rotation, so the angle is 0 but == tells them apart.
    const Quaternion na{-a.x, -a.y, -a.z, -a.w};
    EXPECT_NEAR(Quaternion::Angle(a, na), 0.0f, 1e-6f);
    EXPECT_FALSE(a == na);
    EXPECT_TRUE(a == Quaternion::Euler(10, 20, 30.0001f));
}

TEST(QuaternionTest, InterpolationTakesTheShortArc) {
    const Quaternion from = Quaternion::Euler(0, 10, 0);
    const Quaternion to = Quaternion::Euler(0, 350, 0);
    const Quaternion toNegated{-to.x, -to.y, -to.z, -to.w};
    for (const Quaternion& target : {to, toNegated}) {
        ExpectSameRotation(Quaternion::Slerp(from, target, 0.5f), Quaternion::identity());
        ExpectSameRotation(Quaternion::Lerp(from, target, 0.5f), Quaternion::identity());
    }
    ExpectSameRotation(Quaternion::Slerp(from, to, 3.0f), to);  // clamped
    ExpectSameRotation(Quaternion::SlerpUnclamped(Quaternion::identity(), Quaternion::Euler(0, 20, 0), 2.0f),
                       Quaternion::Euler(0, 40, 0));
    ExpectSameRotation(Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.25f),
                       Quaternion::Euler(0, 22.5f, 0));
    // RotateTowards: capped step, then lands exactly.
    ExpectSameRotation(Quaternion::RotateTowards(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 30),
                       Quaternion::Euler(0, 30, 0));
    ExpectSameRotation(Quaternion::RotateTowards(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 100),
                       Quaternion::Euler(0, 90, 0));
}

// The ends of a slerp are the end rotations themselves, bit for bit, on the start's side of the sphere:
// poses blended at weight 0 or 1 must not drift from the unblended ones.
TEST(QuaternionTest, SlerpEndsAreTheEndRotationsExactly) {
    const Quaternion from = Quaternion::Euler(10, 20, 30);
    const Quaternion cases[] = {Quaternion::Euler(10, 20, 30.001f), Quaternion::Euler(0, 90, 0),
                                Quaternion::Euler(170, -40, 5), Quaternion{-0.3f, 0.5f, -0.1f, -0.8f}};
    auto expectSame = [](Quaternion a, Quaternion b) {
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.z, b.z);
        EXPECT_EQ(a.w, b.w);
    };
    for (const Quaternion& to : cases) {
        const Quaternion near =
            Quaternion::Dot(from, to) < 0.0f ? Quaternion{-to.x, -to.y, -to.z, -to.w} : to;
        const Quaternion zero{0.0f * from.x, 0.0f * from.y, 0.0f * from.z, 0.0f * from.w};
        expectSame(
            Quaternion::Slerp(from, to, 1.0f),
            Quaternion::Normalize({zero.x + near.x, zero.y + near.y, zero.z + near.z, zero.w + near.w}));
        expectSame(Quaternion::Slerp(from, to, 0.0f), Quaternion::Normalize(from));
    }
}

}  // namespace
}  // namespace engine
