// A rider-like chain of jointed body parts: kinematic triggers (or parts with their colliders off) carried by
// a moving vehicle while alive, then let go as free bodies.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/colliders.h"
#include "engine/physics/joints.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

struct Cart {
    SceneObject* body = nullptr;
    std::vector<Rigidbody*> parts;
};

class RagdollTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneObject& g = CreateObject("Ground");
        g.transform().SetPosition({0, -0.5f, 0});
        g.AddComponent<BoxCollider>().SetSize({100, 1, 400});
    }

    // A sliding box with, optionally, a three-part chain standing on it (pelvis, chest, head), whose
    // colliders are triggers or switched off.
    Cart MakeCart(bool withRider, bool collidersOff = false) {
        Cart cart;
        cart.body = &CreateObject("Cart");
        cart.body->transform().SetPosition({0, 0.25f, 0});
        cart.body->AddComponent<BoxCollider>().SetSize({1, 0.5f, 2});
        cart.body->AddComponent<Rigidbody>().SetMass(100);
        if (!withRider) return cart;
        Transform* parent = &cart.body->transform();
        Rigidbody* previous = nullptr;
        const float heights[] = {0.6f, 0.45f, 0.4f};
        for (float h : heights) {
            SceneObject& part = CreateObject("Part");
            part.transform().SetParent(parent, false);
            part.transform().SetLocalPosition({0, h, 0});
            auto& capsule = part.AddComponent<CapsuleCollider>();
            capsule.SetRadius(0.12f);
            capsule.SetHeight(0.4f);
            capsule.SetIsTrigger(true);
            capsule.SetEnabled(!collidersOff);
            auto& rb = part.AddComponent<Rigidbody>();
            rb.SetMass(8);
            rb.SetAngularDrag(0.5f);  // no rolling friction: a capsule on its side would roll on for ever
            rb.SetIsKinematic(true);
            if (previous != nullptr) {
                auto& joint = part.AddComponent<ConfigurableJoint>();
                joint.connectedBody.Reset(previous);
                joint.anchor = {0, -0.2f, 0};
                joint.xMotion = joint.yMotion = joint.zMotion = ConfigurableJointMotion::Locked;
                joint.angularXMotion = joint.angularYMotion = joint.angularZMotion =
                    ConfigurableJointMotion::Limited;
                joint.lowAngularXLimit.limit = -40;
                joint.highAngularXLimit.limit = 40;
                joint.angularYLimit.limit = joint.angularZLimit.limit = 30;
            }
            cart.parts.push_back(&rb);
            previous = &rb;
            parent = &part.transform();
        }
        return cart;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame(0.02f);
    }

    Engine engine;
};

TEST_F(RagdollTest, CarriedKinematicTriggersFollowAndLeaveTheCarrierAlone) {
    Cart bare = MakeCart(false);
    Frames(1);
    bare.body->GetComponent<Rigidbody>()->SetVelocity({0, 0, 6});
    Frames(60);
    const Vector3 alone = bare.body->transform().Position();
    DestroyImmediate(bare.body);

    Cart ridden = MakeCart(true);
    Frames(1);
    ridden.body->GetComponent<Rigidbody>()->SetVelocity({0, 0, 6});
    Frames(60);
    EXPECT_EQ(ridden.body->transform().Position(), alone) << "the riders add nothing to the ride";
    for (Rigidbody* part : ridden.parts) {
        EXPECT_LT(Vector3::Distance(part->Position(), part->transform().Position()), 1e-4f);
        EXPECT_GT(part->Position().z, 2.5f) << "carried along";
    }
}

// Carried with their colliders off, as the rider is: out of the world until let go.
TEST_F(RagdollTest, ReleasedPartsFallAsOneJointedBodyAndComeToRest) {
    Cart cart = MakeCart(true, true);
    Frames(1);
    Rigidbody& carrier = *cart.body->GetComponent<Rigidbody>();
    carrier.SetVelocity({0, 0, 6});
    Frames(20);
    const Vector3 speed = carrier.Velocity();
    std::vector<float> spacing;
    for (size_t i = 1; i < cart.parts.size(); ++i)
        spacing.push_back(Vector3::Distance(cart.parts[i]->Position(), cart.parts[i - 1]->Position()));
    for (Rigidbody* part : cart.parts) {
        part->transform().SetParent(nullptr, true);
        part->SetIsKinematic(false);
        part->GetComponent<CapsuleCollider>()->SetIsTrigger(false);
        part->GetComponent<CapsuleCollider>()->SetEnabled(true);
        part->SetVelocity(speed);
        part->AddForce({0, 100, 0}, ForceMode::Acceleration);
    }
    // Out of the carrier's way, so the fall is the parts' own.
    DestroyImmediate(cart.body);
    Frames(25);
    EXPECT_GT(cart.parts[0]->Position().z, 3.0f) << "thrown on with the carrier's speed";
    Frames(400);
    for (size_t i = 1; i < cart.parts.size(); ++i) {
        const float d = Vector3::Distance(cart.parts[i]->Position(), cart.parts[i - 1]->Position());
        EXPECT_NEAR(d, spacing[i - 1], 0.05f) << "the joints hold the chain together";
    }
    for (Rigidbody* part : cart.parts) {
        EXPECT_LT(part->Velocity().Magnitude(), 0.05f);
        EXPECT_GT(part->Position().y, 0.05f) << "resting on the ground, not in it";
        EXPECT_LT(part->Position().y, 0.5f) << "lying down";
    }
}

// A kinematic part with its collider off takes no part in the world, and joins it again with the collider.
TEST_F(RagdollTest, AnIdlePartRejoinsTheWorldWithItsCollider) {
    SceneObject& part = CreateObject("Part");
    part.transform().SetPosition({0, 2, 0});
    auto& capsule = part.AddComponent<CapsuleCollider>();
    capsule.SetEnabled(false);
    auto& body = part.AddComponent<Rigidbody>();
    body.SetIsKinematic(true);
    Frames(2);
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 2.5f));
    part.transform().SetPosition({0, 3, 0});  // follows its transform all the same
    Frames(1);
    EXPECT_NEAR(body.Position().y, 3.0f, 1e-5f);
    part.transform().SetPosition({-2, 3, 0});
    Frames(1);
    capsule.SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast({-2, 5, 0}, {0, -1, 0}, 2.5f)) << "found at once, where it was moved";
    body.SetIsKinematic(false);
    Frames(1);
    EXPECT_TRUE(Physics::Raycast({-2, 5, 0}, {0, -1, 0}, 2.5f));
    Frames(150);
    EXPECT_NEAR(part.transform().Position().y, 1.0f, 0.05f) << "fallen onto the ground, standing on end";
}

}  // namespace
}  // namespace engine
