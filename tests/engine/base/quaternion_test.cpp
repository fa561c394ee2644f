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

}  // namespace
}  // namespace engine
