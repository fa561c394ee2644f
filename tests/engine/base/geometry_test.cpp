/*
 * Checks matrices, boxes, planes, rays and rectangles against results that can be worked out by
 * hand. Matrix tests compare a product with the same steps done one at a time, or undo a transform
 * with its inverse. The shape tests concentrate on borders: touching faces, rays that start inside
 * or run parallel, and rectangles of negative size.
 */
#include <gtest/gtest.h>

#include "engine/base/bounds.h"
#include "engine/base/matrix4x4.h"
#include "engine/base/plane.h"
#include "engine/base/ray.h"
#include "engine/base/rect.h"

namespace engine {
namespace {

// The tolerance is absolute and applies to each component on its own, so large coordinates need a
// wider one.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(MatrixTest, TrsMatchesScaleRotateTranslate) {
    const Vector3 t{1, -2, 3};
    const Quaternion r = Quaternion::Euler(30, 45, 60);
    const Vector3 s{2, 0.5f, 3};
    const Matrix4x4 m = Matrix4x4::TRS(t, r, s);
    const Vector3 p{0.3f, -1.2f, 2.0f};
    // Scale comes first, then rotation, then translation. MultiplyPoint also divides by w, which
    // is 1 for such a matrix, so both point functions agree; MultiplyVector leaves the translation
    // out.
    ExpectNear(m.MultiplyPoint3x4(p), t + r * Vector3::Scale(s, p));
    ExpectNear(m.MultiplyPoint(p), t + r * Vector3::Scale(s, p));
    ExpectNear(m.MultiplyVector(p), r * Vector3::Scale(s, p));
    ExpectNear(m.GetPosition(), t);
    ExpectNear(m.LossyScale(), s);
    // q and -q are the same rotation, so the sign of the dot product is ignored.
    EXPECT_GT(std::fabs(Quaternion::Dot(m.Rotation(), r)), 1.0f - 1e-5f);
    // Composition order: (a * b) applies b first.
    const Matrix4x4 a = Matrix4x4::Translate({5, 0, 0});
    const Matrix4x4 b = Matrix4x4::Scale({2, 2, 2});
    // (1, 1, 1) doubles to (2, 2, 2) and then moves to (7, 2, 2). The other order would give x =
    // 12.
    ExpectNear((a * b).MultiplyPoint({1, 1, 1}), {7, 2, 2});
}

TEST(MatrixTest, InverseUndoesAndSingularGivesZero) {
    const Matrix4x4 m = Matrix4x4::TRS({4, 5, -6}, Quaternion::Euler(10, 200, -30), {1.5f, 2, 0.25f});
    const Matrix4x4 product = m * m.Inverse();
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_NEAR(product(row, col), row == col ? 1.0f : 0.0f, 1e-5f);
    const Matrix4x4 proj = Matrix4x4::Perspective(60, 1.5f, 0.3f, 1000);
    const Vector3 q{1, 2, 50};
    // Depth at z = 50 is squeezed close to 1 by the projection, so the way back loses digits and
    // needs the wider tolerance.
    ExpectNear(proj.Inverse().MultiplyPoint(proj.MultiplyPoint(q)), q, 1e-2f);
    // A zero scale on y cannot be undone; the result is the zero matrix, not infinities or NaN.
    EXPECT_TRUE(Matrix4x4::Scale({1, 0, 1}).Inverse() == Matrix4x4::zero());
    // Rotation and translation leave the determinant alone, so it is the product of the scales,
    // 0.75.
    EXPECT_NEAR(m.Determinant(), 1.5f * 2 * 0.25f, 1e-5f);
    EXPECT_TRUE(Matrix4x4::identity().IsIdentity());
}

TEST(MatrixTest, ProjectionsMapTheViewVolumeToClipSpace) {
    // Camera looks along +z: near plane to -1, far plane to +1, the top edge of the view to y = 1.
    const Matrix4x4 p = Matrix4x4::Perspective(90, 2.0f, 1.0f, 100.0f);
    ExpectNear(p.MultiplyPoint({0, 0, 1}), {0, 0, -1});
    ExpectNear(p.MultiplyPoint({0, 0, 100}), {0, 0, 1});
    // The 90 degrees are vertical: at depth 10 the view reaches 10 up, and with aspect 2 it
    // reaches 20 sideways, so both points land on 1.
    ExpectNear(p.MultiplyPoint({0, 10, 10}), {0, 1, p.MultiplyPoint({0, 0, 10}).z});
    ExpectNear(p.MultiplyPoint({20, 0, 10}), {1, 0, p.MultiplyPoint({0, 0, 10}).z});
    const Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 2, 0, 10);
    ExpectNear(o.MultiplyPoint({4, -2, 0}), {1, -1, -1});
    ExpectNear(o.MultiplyPoint({-4, 2, 10}), {-1, 1, 1});
}

TEST(BoundsTest, EncapsulateContainsIntersectsClosest) {
    // The arguments are centre and size, so this box runs from -1 to 1.
    Bounds b({0, 0, 0}, {2, 2, 2});
    b.Encapsulate(Vector3{3, 0, 0});
    ExpectNear(b.Min(), {-1, -1, -1});
    ExpectNear(b.Max(), {3, 1, 1});
    ExpectNear(b.center, {1, 0, 0});
    b.Encapsulate(Bounds({0, 5, 0}, {1, 1, 1}));
    // The added box is 1 high around y = 5, so its top is 5.5.
    ExpectNear(b.Max(), {3, 5.5f, 1});

    const Bounds unit({0, 0, 0}, {2, 2, 2});
    EXPECT_TRUE(unit.Contains({1, 1, 1}));  // faces included
    EXPECT_FALSE(unit.Contains({1.01f, 0, 0}));
    EXPECT_TRUE(unit.Intersects(Bounds({2, 0, 0}, {2, 2, 2})));  // touching
    EXPECT_FALSE(unit.Intersects(Bounds({2.1f, 0, 0}, {2, 2, 2})));
    ExpectNear(unit.ClosestPoint({5, 0.5f, -3}), {1, 0.5f, -1});
    ExpectNear(unit.ClosestPoint({0.2f, 0.3f, 0.4f}), {0.2f, 0.3f, 0.4f});
    // The nearest face is at x = 1, 2 away, and 2 squared is 4.
    EXPECT_NEAR(unit.SqrDistance({3, 0, 0}), 4.0f, 1e-5f);

    float d = -1;
    EXPECT_TRUE(unit.IntersectRay(Ray({-5, 0, 0}, {1, 0, 0}), d));
    EXPECT_NEAR(d, 4.0f, 1e-5f);
    EXPECT_FALSE(unit.IntersectRay(Ray({-5, 0, 0}, {-1, 0, 0}), d));
    EXPECT_FALSE(unit.IntersectRay(Ray({-5, 3, 0}, {1, 0, 0}), d));
    EXPECT_TRUE(unit.IntersectRay(Ray({0, 0, 0}, {0, 1, 0}), d));
    // A ray that starts inside hits at distance 0, not at the far face.
    EXPECT_EQ(d, 0.0f);
}

TEST(PlaneTest, DistanceSideAndRaycast) {
    // The normal is passed with length 2 and must be stored with length 1, or distances would come
    // out doubled. The plane is y = 1.
    const Plane ground(Vector3{0, 2, 0}, Vector3{0, 1, 0});
    ExpectNear(ground.normal, Vector3::up());
    EXPECT_NEAR(ground.GetDistanceToPoint({5, 3, 1}), 2.0f, 1e-5f);
    EXPECT_TRUE(ground.GetSide({0, 1.5f, 0}));
    EXPECT_FALSE(ground.SameSide({0, 2, 0}, {0, 0, 0}));
    ExpectNear(ground.ClosestPointOnPlane({4, -3, 2}), {4, 1, 2});
    float enter;
    EXPECT_TRUE(ground.Raycast(Ray({0, 5, 0}, {0, -1, 0}), enter));
    EXPECT_NEAR(enter, 4.0f, 1e-5f);
    // A plane behind the ray is a miss, yet enter still gets the signed distance, -4. A parallel
    // ray is a miss with enter at 0.
    EXPECT_FALSE(ground.Raycast(Ray({0, 5, 0}, {0, 1, 0}), enter));
    EXPECT_NEAR(enter, -4.0f, 1e-5f);
    EXPECT_FALSE(ground.Raycast(Ray({0, 5, 0}, {1, 0, 0}), enter));
    EXPECT_EQ(enter, 0.0f);
    // The corner order sets the side the normal points to: z cross x is +y. Swapping two corners
    // would flip it.
    const Plane tri({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    ExpectNear(tri.normal, Vector3::up());
}

TEST(RectTest, EdgesAndOverlap) {
    const Rect r(10, 20, 30, 40);
    EXPECT_TRUE(r.Contains({10, 20}));
    EXPECT_FALSE(r.Contains({40, 30}));  // max edge excluded
    EXPECT_TRUE(r.Contains({39.9f, 59.9f}));
    EXPECT_EQ(r.Center(), Vector2(25, 40));
    EXPECT_TRUE(r.Overlaps(Rect(39, 59, 5, 5)));
    EXPECT_FALSE(r.Overlaps(Rect(40, 20, 5, 5)));  // touching only
    Rect m = Rect::MinMaxRect(0, 0, 10, 10);
    m.SetXMin(4);
    // Moving the left edge keeps the right one at 10, so the width shrinks from 10 to 6.
    EXPECT_EQ(m, Rect(4, 0, 6, 10));
    // A negative size is not reordered: XMin is 10 and XMax is 5. Points and overlaps count inside
    // it when the extra argument is true.
    const Rect flipped(10, 10, -5, -5);
    EXPECT_EQ(flipped.XMin(), 10.0f);
    EXPECT_EQ(flipped.XMax(), 5.0f);
    EXPECT_FALSE(flipped.Contains({7, 7}));
    EXPECT_TRUE(flipped.Contains({7, 7}, true));
    EXPECT_TRUE(flipped.Overlaps(Rect(6, 6, 1, 1), true));
    EXPECT_FALSE(flipped.Overlaps(Rect(6, 6, 1, 1)));
    // Both directions clamp to 0..1: y = 2 counts as 1 and gives 20 + 40 = 60, and below, (0 - 20)
    // / 40 = -0.5 becomes 0.
    EXPECT_EQ(Rect::NormalizedToPoint(r, {0.5f, 2.0f}), Vector2(25, 60));
    EXPECT_EQ(Rect::PointToNormalized(r, {25, 0}), Vector2(0.5f, 0));
}

}  // namespace
}  // namespace engine
