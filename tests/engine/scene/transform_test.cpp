/*
 * Checks how a Transform combines local position, rotation and scale down a chain of parents, and
 * how reparenting, sibling order, change counts and the movement helpers act on that chain. Tests
 * build small hierarchies through the fixture, set local values, then read world values back and
 * compare them with results worked out by hand or by matrices. The engine belongs to the fixture,
 * so each test starts with its own objects and root order.
 */
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/base/matrix4x4.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

// Compares per component with a tolerance, because rotations go through trigonometry and rarely
// land on exact floats.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class TransformTest : public ::testing::Test {
protected:
    // The parent is set with false, so the child keeps its local values and takes its world pose
    // from the parent.
    Transform& Make(const std::string& name, Transform* parent = nullptr) {
        Transform& t = engine::CreateObject(name).transform();
        if (parent != nullptr) t.SetParent(parent, false);
        return t;
    }
    engine::Engine engine;
};

TEST_F(TransformTest, WorldPoseComposesDownTheHierarchy) {
    Transform& parent = Make("Parent");
    parent.SetLocalPosition({1, 2, 3});
    parent.SetLocalRotation(Quaternion::Euler(0, 90, 0));  // +z turns to +x, so +x turns to -z
    parent.SetLocalScale({2, 2, 2});
    Transform& child = Make("Child", &parent);
    child.SetLocalPosition({1, 0, 0});
    child.SetLocalRotation(Quaternion::Euler(0, 90, 0));

    // Local (1, 0, 0) is scaled by 2, turned to (0, 0, -2), then offset by (1, 2, 3), giving (1,
    // 2, 1).
    ExpectNear(child.Position(), {1, 2, 1});
    ExpectNear(child.Forward(), {0, 0, -1});
    ExpectNear(child.LossyScale(), {2, 2, 2});
    ExpectNear(child.InverseTransformPoint(child.TransformPoint({0.5f, -1, 4})), {0.5f, -1, 4});
    ExpectNear(parent.InverseTransformDirection(parent.TransformDirection({0, 1, 1})), {0, 1, 1});

    child.SetPosition({5, 5, 5});  // world position through a rotated, scaled parent
    ExpectNear(child.Position(), {5, 5, 5});
    // The setter has to solve for a local position of (-1, 1.5, 2), the point this parent maps to
    // (5, 5, 5).
    ExpectNear(parent.TransformPoint(child.LocalPosition()), {5, 5, 5});
}

TEST_F(TransformTest, NonUniformScaleUnderRotationMatchesTheMatrixProduct) {
    Transform& a = Make("A");
    a.SetLocalPosition({0, 1, 0});
    a.SetLocalScale({1, 3, 0.5f});
    Transform& b = Make("B", &a);
    b.SetLocalRotation(Quaternion::Euler(30, 45, 10));
    b.SetLocalPosition({2, 0, 1});
    Transform& c = Make("C", &b);
    c.SetLocalPosition({0, 1, 2});
    // Scale on A above a rotation on B shears C's space, which no single position, rotation and
    // scale can express, so the full product is the reference. The parent's matrix stands on the
    // left: a point passes through C, then B, then A.
    const engine::Matrix4x4 m = engine::Matrix4x4::TRS(a.LocalPosition(), a.LocalRotation(), a.LocalScale()) *
                                engine::Matrix4x4::TRS(b.LocalPosition(), b.LocalRotation(), b.LocalScale()) *
                                engine::Matrix4x4::TRS(c.LocalPosition(), c.LocalRotation(), c.LocalScale());
    ExpectNear(c.Position(), m.MultiplyPoint3x4({0, 0, 0}));
    ExpectNear(c.TransformPoint({1, 1, 1}), m.MultiplyPoint3x4({1, 1, 1}));
    ExpectNear(c.LocalToWorldMatrix().MultiplyPoint3x4({1, -2, 3}), m.MultiplyPoint3x4({1, -2, 3}));
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseOrTheLocalValues) {
    Transform& from = Make("From");
    from.SetLocalPosition({10, 0, 0});
    Transform& to = Make("To");
    to.SetLocalPosition({0, 5, 0});
    to.SetLocalRotation(Quaternion::Euler(0, 0, 90));
    to.SetLocalScale({2, 2, 2});

    Transform& kept = Make("Kept", &from);
    kept.SetLocalPosition({1, 0, 0});
    // To stay at (11, 0, 0) under the turned, doubled parent, the local values are recomputed:
    // position (-2.5, -5.5, 0), scale one half, and a rotation that undoes the parent's.
    kept.SetParent(&to, /*worldPositionStays=*/true);
    ExpectNear(kept.Position(), {11, 0, 0});
    ExpectNear(kept.LossyScale(), {1, 1, 1});
    EXPECT_TRUE(kept.Rotation() == Quaternion::identity());

    Transform& local = Make("Local", &from);
    local.SetLocalPosition({1, 0, 0});
    local.SetParent(&to, /*worldPositionStays=*/false);
    ExpectNear(local.LocalPosition(), {1, 0, 0});
    // The untouched local (1, 0, 0) doubles, turns from +x to +y, and adds the parent's (0, 5, 0).
    ExpectNear(local.Position(), {0, 7, 0});

    // Without a second argument the world pose is kept, so the position stays (0, 7, 0) after
    // leaving the parent.
    local.SetParent(nullptr);
    EXPECT_EQ(local.Parent(), nullptr);
    ExpectNear(local.Position(), {0, 7, 0});
    EXPECT_EQ(to.ChildCount(), 1);
}

TEST_F(TransformTest, ParentingUnderOwnDescendantIsRefused) {
    engine::LogCapture log;
    Transform& a = Make("A");
    Transform& b = Make("B", &a);
    Transform& c = Make("C", &b);
    // C already sits below A through B, so accepting this would close a loop; both existing links
    // must survive the refusal.
    a.SetParent(&c);
    EXPECT_EQ(a.Parent(), nullptr);
    EXPECT_EQ(c.Parent(), &b);
    EXPECT_TRUE(log.Contains("own child"));
}

TEST_F(TransformTest, ChildOrderFindAndSiblingIndex) {
    Transform& root = Make("Root");
    Transform& a = Make("A", &root);
    Transform& b = Make("B", &root);
    Transform& c = Make("C", &root);
    Make("Deep", &b);
    EXPECT_EQ(root.GetChild(1), &b);
    // The order becomes C, A, B; moving A to the end below makes it C, B, A.
    c.SetAsFirstSibling();
    EXPECT_EQ(root.GetChild(0), &c);
    EXPECT_EQ(a.GetSiblingIndex(), 1);
    a.SetSiblingIndex(99);  // clamped to the end
    EXPECT_EQ(root.GetChild(2), &a);
    EXPECT_EQ(root.Find("B/Deep")->gameObject().name(), "Deep");
    EXPECT_EQ(root.Find("Deep"), nullptr) << "Find looks at direct children only";
    EXPECT_EQ(root.Find("B/Missing"), nullptr);
    EXPECT_EQ(engine::Find("Root/B/Deep"), &root.Find("B/Deep")->gameObject());
    EXPECT_EQ(engine::Find("/B/Deep"), nullptr) << "a leading slash starts at the roots";

    Transform& other = Make("Other");
    // Objects without a parent are siblings of each other in the scene, so Other follows Root.
    EXPECT_EQ(other.GetSiblingIndex(), 1);
    other.SetSiblingIndex(0);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->GetRootGameObjects().front(), &other.gameObject());
}

TEST_F(TransformTest, MovingAParentCountsAsAChangeOfItsChildren) {
    Transform& parent = Make("Parent");
    Transform& child = Make("Child", &parent);
    Transform& sibling = Make("Sibling");
    (void)child.Position();
    // The baseline is taken after the child's pose has been read, so that a later move of the
    // parent registers as a new change.
    const auto before = child.ChangeCount();
    const auto siblingBefore = sibling.ChangeCount();
    parent.SetLocalPosition({1, 0, 0});
    parent.SetLocalRotation(Quaternion::Euler(0, 10, 0));
    EXPECT_GT(child.ChangeCount(), before);
    EXPECT_EQ(sibling.ChangeCount(), siblingBefore);
    ExpectNear(child.Position(), {1, 0, 0});
}

// Several moves up the hierarchy before anything reads: the grandchild still composes all of them, and once
// read, the next move up counts as its change again (what the physics relies on to resync a body).
TEST_F(TransformTest, RepeatedMovesAboveReachTheGrandchildOnceRead) {
    Transform& root = Make("Root");
    Transform& middle = Make("Middle", &root);
    Transform& leaf = Make("Leaf", &middle);
    leaf.SetLocalPosition({0, 0, 1});
    (void)leaf.Position();
    const auto settled = leaf.ChangeCount();
    root.SetLocalPosition({1, 0, 0});
    middle.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    root.SetLocalPosition({2, 0, 0});
    EXPECT_NE(leaf.ChangeCount(), settled);
    // The middle's turn carries the leaf's +z offset to +x, and the root's last position wins: 2 +
    // 1 = 3.
    ExpectNear(leaf.Position(), {3, 0, 0});
    const auto read = leaf.ChangeCount();
    root.SetLocalPosition({4, 0, 0});
    EXPECT_NE(leaf.ChangeCount(), read);
    ExpectNear(leaf.Position(), {5, 0, 0});
}

TEST_F(TransformTest, RotateTranslateAndLookAt) {
    Transform& t = Make("T");
    t.Rotate({0, 90, 0});
    ExpectNear(t.Forward(), {1, 0, 0});
    t.Translate({0, 0, 2});  // along its own forward
    ExpectNear(t.Position(), {2, 0, 0});
    t.Translate({0, 0, 2}, engine::Space::World);
    ExpectNear(t.Position(), {2, 0, 2});
    // The offset from the pivot is (2, 0, 0); a quarter turn about y makes it (0, 0, -2), which
    // lands on the origin.
    t.RotateAround({0, 0, 2}, {0, 1, 0}, 90);
    ExpectNear(t.Position(), {0, 0, 0});
    t.LookAt(Vector3{0, 0, -5});
    ExpectNear(t.Forward(), {0, 0, -1});
}

}  // namespace
