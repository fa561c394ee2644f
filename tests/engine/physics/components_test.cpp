/*
 * Runs small physics scenes through Engine::Frame and checks what the components, callbacks and
 * queries report. Most tests share a fixture that owns an Engine and has helpers for a floor, a
 * crate and a run of frames. A test builds its objects, advances the engine and compares poses,
 * velocities or ray hits with values that can be worked out by hand. Recorder components gather
 * callbacks and poses during the frames, so that they can be examined afterwards.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/physics/colliders.h"
#include "engine/physics/constant_force.h"
#include "engine/physics/joints.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/engine.h"
#include "engine/scene/layer_mask.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

// Writes down every physics callback it receives as "<Kind> <other collider's object>".
class Recorder : public Behaviour {
public:
    std::vector<std::string> log;
    // Copies of the enter reports, so that contacts and impulses can be read after the frame that
    // made them.
    std::vector<Collision> collisions;
    // Optional reaction to an entering collider; left empty, the event is only logged.
    std::function<void(Collider&)> onTriggerEnter;
    std::vector<Vector3> lateUpdatePositions;
    std::vector<Vector3> fixedUpdatePositions;

    void OnTriggerEnter(Collider& other) override {
        log.push_back("TriggerEnter " + other.name());
        // Runs after the name has been logged, because the reaction may destroy the other object.
        if (onTriggerEnter) onTriggerEnter(other);
    }
    void OnTriggerExit(Collider& other) override { log.push_back("TriggerExit " + other.name()); }
    void OnCollisionEnter(const Collision& c) override {
        log.push_back("CollisionEnter " + c.gameObject->name());
        collisions.push_back(c);
    }
    void OnCollisionExit(const Collision& c) override {
        log.push_back("CollisionExit " + c.gameObject->name());
    }
    // Samples the pose once per physics step, while LateUpdate samples it once per frame; the
    // interpolation test compares the two.
    void FixedUpdate() override { fixedUpdatePositions.push_back(transform().Position()); }
    void LateUpdate() override { lateUpdatePositions.push_back(transform().Position()); }

    // Counts exact matches of a whole line, so kind and name must both agree.
    int Count(const std::string& line) const {
        return static_cast<int>(std::count(log.begin(), log.end(), line));
    }
};

// GoogleTest makes a new fixture object for each test, so each starts with an engine of its own.
class PhysicsComponents : public ::testing::Test {
protected:
    SceneObject& Ground(int layer = 0) {
        SceneObject& g = CreateObject("Ground");
        g.SetLayer(layer);
        // Half the thickness of 1 m lies above the centre, so the top is at y = 0 and a crate 1 m
        // high rests with its centre at 0.5. With no Rigidbody the ground is static.
        g.transform().SetPosition({0, -0.5f, 0});
        g.AddComponent<BoxCollider>().SetSize({100, 1, 100});
        return g;
    }
    SceneObject& Crate(std::string name, Vector3 position, float mass = 1.0f) {
        SceneObject& o = CreateObject(std::move(name));
        o.transform().SetPosition(position);
        o.AddComponent<BoxCollider>();
        o.AddComponent<Rigidbody>().SetMass(mass);
        return o;
    }
    // The default dt equals the physics step, so one frame is one step; 0.005 would need four
    // frames for a step.
    void Frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i)
            engine.Frame(dt);
    }

    Engine engine;
};

TEST_F(PhysicsComponents, LandingCrateRestsAndBothSidesHearTheCollisionOnce) {
    Recorder& groundLog = Ground().AddComponent<Recorder>();
    SceneObject& crate = Crate("Crate", {0, 2, 0}, 2.0f);
    Recorder& crateLog = crate.AddComponent<Recorder>();
    // The fall of 1.5 m takes about 0.55 s of these 2 s. The rest is spent lying on the ground,
    // which must not be reported as a new collision.
    Frames(100);
    EXPECT_NEAR(crate.transform().Position().y, 0.5f, 0.02f);
    EXPECT_EQ(crateLog.Count("CollisionEnter Ground"), 1);
    EXPECT_EQ(groundLog.Count("CollisionEnter Crate"), 1);
    ASSERT_EQ(crateLog.collisions.size(), 1u);
    const Collision& c = crateLog.collisions[0];
    EXPECT_EQ(c.rigidbody, nullptr);  // the ground is static
    ASSERT_GT(c.contactCount(), 0);
    EXPECT_NEAR(c.GetContact(0).normal.y, 1.0f, 1e-3f);  // from the ground toward the crate
    EXPECT_EQ(c.GetContact(0).thisCollider, crate.GetComponent<BoxCollider>());
    // The crate lands at about sqrt(2 * 9.81 * 1.5) = 5.4 m/s, so 4 leaves a margin.
    EXPECT_GT(c.relativeVelocity.y, 4.0f);  // the ground rises toward the falling crate
    EXPECT_GT(c.impulse.y, 0.0f);
    EXPECT_EQ(groundLog.collisions[0].rigidbody, crate.GetComponent<Rigidbody>());
    EXPECT_NEAR(groundLog.collisions[0].GetContact(0).normal.y, -1.0f, 1e-3f);

    // A velocity change disregards the mass: the crate leaves at 15 m/s and is almost 3 m up after
    // the ten steps.
    crate.GetComponent<Rigidbody>()->AddForce({0, 15, 0}, ForceMode::VelocityChange);
    Frames(10);
    EXPECT_EQ(crateLog.Count("CollisionExit Ground"), 1);
}

// A fan gives each ray the hit a lone ray gives: collider, body, point; triggers only when asked.
TEST_F(PhysicsComponents, RayFanAnswersEachRayAsALoneRay) {
    Ground();
    SceneObject& crate = Crate("Crate", {2, 0.5f, 0});
    SceneObject& zone = CreateObject("Zone");
    zone.transform().SetPosition({-2, 0.5f, 0});
    zone.AddComponent<BoxCollider>().SetIsTrigger(true);
    Frames(1);
    const Vector3 origin{0, 0.5f, 0};
    // In order: the crate, the trigger zone, the ground and nothing. That makes two hits when
    // triggers are ignored and three when they count.
    const Vector3 dirs[] = {{1, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
    for (QueryTriggerInteraction query :
         {QueryTriggerInteraction::Ignore, QueryTriggerInteraction::Collide}) {
        std::optional<RaycastHit> hits[4];
        const int found = Physics::RaycastFan(origin, dirs, hits, 5.0f, Physics::AllLayers, query);
        int expected = 0;
        for (int k = 0; k < 4; ++k) {
            RaycastHit lone;
            const bool hit = Physics::Raycast(origin, dirs[k], lone, 5.0f, Physics::AllLayers, query);
            expected += hit;
            ASSERT_EQ(hits[k].has_value(), hit) << k;
            // The assertion above has shown that both agree, so past this line hits[k] holds a
            // value.
            if (!hit) continue;
            EXPECT_EQ(hits[k]->collider, lone.collider);
            EXPECT_EQ(hits[k]->rigidbody, lone.rigidbody);
            // Compared exactly, as the fan must give the very number the lone ray gives.
            EXPECT_EQ(hits[k]->distance, lone.distance);
        }
        EXPECT_EQ(found, expected);
        EXPECT_EQ(hits[0]->rigidbody, crate.GetComponent<Rigidbody>());
        EXPECT_EQ(hits[1].has_value(), query == QueryTriggerInteraction::Collide) << "the trigger zone";
        EXPECT_FALSE(hits[3].has_value());
    }
}

TEST_F(PhysicsComponents, TriggerEventsReachTheColliderObjectAndItsBodyObject) {
    SceneObject& zone = CreateObject("Zone");
    zone.transform().SetPosition({0, 0, 5});
    zone.AddComponent<BoxCollider>().SetIsTrigger(true);
    Recorder& zoneLog = zone.AddComponent<Recorder>();

    // The body sits on the bike and the only collider on its child, so one contact concerns two
    // objects. Both hear of it, while the zone is told the name of the collider's object, the
    // wheel.
    SceneObject& bike = CreateObject("Bike");
    Rigidbody& body = bike.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    Recorder& bikeLog = bike.AddComponent<Recorder>();
    SceneObject& wheel = CreateObject("Wheel");
    wheel.transform().SetParent(&bike.transform());
    wheel.transform().SetLocalPosition({0, 0, 0.5f});
    wheel.AddComponent<SphereCollider>().SetRadius(0.3f);
    Recorder& wheelLog = wheel.AddComponent<Recorder>();
    EXPECT_EQ(wheel.GetComponent<SphereCollider>()->AttachedRigidbody(), &body);

    // In 2 s the bike covers 10 m and takes the wheel from z 0.5 to 10.5, right through the zone
    // at 4.5 to 5.5.
    body.SetVelocity({0, 0, 5});
    Frames(100);
    EXPECT_EQ(zoneLog.Count("TriggerEnter Wheel"), 1);
    EXPECT_EQ(zoneLog.Count("TriggerExit Wheel"), 1);
    EXPECT_EQ(wheelLog.Count("TriggerEnter Zone"), 1);
    EXPECT_EQ(bikeLog.Count("TriggerEnter Zone"), 1);
    EXPECT_EQ(bikeLog.Count("TriggerExit Zone"), 1);
    EXPECT_NEAR(bike.transform().Position().z, 10.0f, 0.01f);
}

TEST_F(PhysicsComponents, HandlersMayDestroyOrDeactivateWhatTheyTouch) {
    SceneObject& zone = CreateObject("Zone");
    zone.AddComponent<BoxCollider>().SetSize({10, 1, 10});
    zone.GetComponent<BoxCollider>()->SetIsTrigger(true);
    Recorder& zoneLog = zone.AddComponent<Recorder>();
    int calls = 0;
    zoneLog.onTriggerEnter = [&](Collider& other) {
        ++calls;
        // A copy, since the object that owns the name may be destroyed on the next line.
        const std::string name = other.name();
        if (name == "A") DestroyImmediate(other.gameObject());
        if (name == "B") other.gameObject().SetActive(false);
        if (name == "C") DestroyImmediate(zone.GetComponent<BoxCollider>());
    };
    for (const char* name : {"A", "B", "C", "D"}) {
        SceneObject& o = Crate(name, {0, 1.2f, 0});
        o.AddComponent<Recorder>();
        o.GetComponent<Rigidbody>()->SetUseGravity(false);
        // The crates start 0.2 m above the zone's top at y 0.5, a distance covered in about two
        // steps at 5 m/s.
        o.GetComponent<Rigidbody>()->SetVelocity({0, -5, 0});
    }
    Frames(20);
    // The zone lost its collider while C was being reported; D's enter is dropped, nothing crashes.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(Find("A"), nullptr);
}

TEST_F(PhysicsComponents, LayerChangesRefilterAtOnce) {
    Ground(9);
    SceneObject& crate = Crate("Crate", {0, 0.5f, 0});
    SceneObject& part = CreateObject("Part");
    part.transform().SetParent(&crate.transform(), false);
    Physics::IgnoreLayerCollision(9, 12);
    // The pair has no order: set as (9, 12), read as (12, 9).
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(12, 9));
    Frames(20);
    EXPECT_NEAR(crate.transform().Position().y, 0.5f, 0.02f);
    // The crate is already resting on the ground when its layer changes. It has to lose that
    // support without being moved: in 0.4 s it falls about 0.8 m, from 0.5 to below 0.
    crate.SetLayer(12);
    Frames(20);
    EXPECT_LT(crate.transform().Position().y, 0.0f);
    RaycastHit hit;
    // The mask has one bit per layer, so bit 9 finds the ground and bit 3, a layer no object here
    // is on, finds nothing.
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 20.0f, 1u << 9));
    EXPECT_EQ(hit.collider->name(), "Ground");
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 20.0f, 1u << 3));
}

// Does without the fixture, because the layer names and the matrix must be in the config before
// the engine is built from it.
TEST(PhysicsProjectSettings, TheLayerMatrixComesFromTheProject) {
    EngineConfig config;
    config.settings.layers[4] = "Ghost";
    config.settings.SetLayersCollide(0, 4, false);
    Engine own(config);
    SceneObject& ground = CreateObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().SetSize({100, 1, 100});
    SceneObject& ghost = CreateObject("Ghost");
    ghost.SetLayer(LayerMask::NameToLayer("Ghost"));
    ghost.transform().SetPosition({0, 0.5f, 0});
    ghost.AddComponent<BoxCollider>();
    ghost.AddComponent<Rigidbody>();
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(4, 0));
    for (int i = 0; i < 30; ++i)
        own.Frame(0.02f);
    EXPECT_LT(ghost.transform().Position().y, 0.0f);
}

TEST_F(PhysicsComponents, BodiesAddedAndRemovedAtRunTimeTakeTheirCollidersAlong) {
    Ground();
    SceneObject& piece = CreateObject("Piece");
    piece.transform().SetPosition({0, 3, 0});
    BoxCollider& box = piece.AddComponent<BoxCollider>();
    Frames(10);
    // A collider with no body is static, so the piece hangs in the air until it gets one.
    EXPECT_EQ(box.AttachedRigidbody(), nullptr);
    EXPECT_NEAR(piece.transform().Position().y, 3.0f, 1e-5f);
    Rigidbody& rb = piece.AddComponent<Rigidbody>();
    // The existing collider joins the new body at once, before another frame has run.
    EXPECT_EQ(box.AttachedRigidbody(), &rb);
    Frames(100);
    EXPECT_NEAR(piece.transform().Position().y, 0.5f, 0.02f);
    // From here on rb refers to a destroyed component and must not be used; the collider lives on
    // as a static one.
    DestroyImmediate(&rb);
    EXPECT_EQ(box.AttachedRigidbody(), nullptr);
    piece.transform().SetPosition({0, 2, 0});  // a static collider follows its transform
    Frames(2);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    // The box is centred at y 2 and reaches 0.5 above that.
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
    EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(PhysicsComponents, KinematicPlatformCarriesAndTeleportsMove) {
    Ground();
    SceneObject& pusher = Crate("Pusher", {0, 0.5f, 0});
    Rigidbody& rb = *pusher.GetComponent<Rigidbody>();
    rb.SetIsKinematic(true);
    SceneObject& crate = Crate("Crate", {1.6f, 0.5f, 0});
    for (int i = 1; i <= 50; ++i) {
        // 0.04 m per step is 2 m/s, so after 50 steps the pusher stands at x = 2.
        rb.MovePosition({0.04f * i, 0.5f, 0});
        Frames(1);
    }
    EXPECT_NEAR(pusher.transform().Position().x, 2.0f, 1e-4f);
    // With the pusher at x 2, two half widths put the crate at 3 or beyond; 2.9 allows for a
    // slight overlap.
    EXPECT_GT(crate.transform().Position().x, 2.9f);

    // Moving the transform of a dynamic body teleports it and keeps its velocity.
    crate.transform().SetPosition({20, 5, 0});
    Frames(1);
    // The tolerance leaves room for the one step the crate travels with the velocity it kept.
    EXPECT_NEAR(crate.GetComponent<Rigidbody>()->Position().x, 20.0f, 0.1f);
}

// A collider below a moving body follows every change between it and the body, and every scale above it,
// while nothing reads its transform in between.
TEST_F(PhysicsComponents, ACollidersPlaceOnItsBodyFollowsTheTransformsBetweenThem) {
    // The body is on Carrier and the collider two levels below on Box; Link, in between, has
    // neither.
    SceneObject& carrier = CreateObject("Carrier");
    carrier.AddComponent<Rigidbody>().SetIsKinematic(true);
    SceneObject& link = CreateObject("Link");
    link.transform().SetParent(&carrier.transform(), false);
    SceneObject& box = CreateObject("Box");
    box.transform().SetParent(&link.transform(), false);
    box.AddComponent<BoxCollider>();
    float z = 0.0f;
    // Moves the carrier a little further each frame, so the rays test a collider on a moving body
    // and not one that was merely placed once.
    auto ride = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            z += 0.1f;
            carrier.transform().SetPosition({0, 0, z});
            Frames(1);
        }
    };
    auto hitsAt = [&](float x) { return Physics::Raycast({x, 5, z}, {0, -1, 0}, 10.0f); };
    ride(5);
    EXPECT_TRUE(hitsAt(0.0f)) << "carried along";
    link.transform().SetLocalPosition({3, 0, 0});
    ride(2);
    EXPECT_TRUE(hitsAt(3.0f)) << "the link between moved it";
    EXPECT_FALSE(hitsAt(0.0f));
    // Misses now because the box spans x 2.5 to 3.5; the same spot is hit once the link is
    // widened.
    EXPECT_FALSE(hitsAt(4.5f));
    link.transform().SetLocalScale({4, 1, 1});  // the box now spans x 1..5
    ride(2);
    EXPECT_TRUE(hitsAt(4.5f)) << "the link's scale widened it";
    // Halves the link's offset as well as the width: the centre goes from 3 to 1.5 and the width
    // from 4 to 2.
    carrier.transform().SetLocalScale({0.5f, 1, 1});  // 0.5..2.5
    ride(2);
    EXPECT_TRUE(hitsAt(2.0f)) << "so did the body's own scale";
    EXPECT_FALSE(hitsAt(4.5f));
}

// A body asleep under a body that falls keeps its place, transform and all: the parent's write-back moves
// the child's transform, which must not pass for a move by the game (that would teleport and wake it).
TEST_F(PhysicsComponents, ASleepingBodyUnderAFallingBodyStaysWhereItSlept) {
    SceneObject& cart = Crate("Cart", {0, 10, 0});
    SceneObject& passenger = Crate("Passenger", {3, 10, 0});
    // The true keeps the world position, so the two crates stay 3 m apart and do not touch.
    passenger.transform().SetParent(&cart.transform(), true);
    Rigidbody& body = *passenger.GetComponent<Rigidbody>();
    Frames(1);
    body.Sleep();
    const float slept = body.Position().y;
    Frames(10);
    // Both had fallen for one step when the passenger went to sleep; ten more take the cart about
    // 0.25 m lower.
    EXPECT_LT(cart.transform().Position().y, slept - 0.2f);
    EXPECT_TRUE(body.IsSleeping());
    // Compared exactly, since a sleeping body may not drift at all, even under a moving parent.
    EXPECT_EQ(body.Position().y, slept);
    EXPECT_EQ(passenger.transform().Position().y, slept);
}

// A kinematic body given a velocity travels by it each step, carries what rests on it and reports it;
// a move target wins for its step; switching kinematic stops it.
TEST_F(PhysicsComponents, KinematicBodyTravelsAtTheVelocitySetOnIt) {
    SceneObject& deck = CreateObject("Deck");
    deck.transform().SetPosition({0, 1, 0});
    deck.AddComponent<BoxCollider>().SetSize({4, 0.5f, 4});
    Rigidbody& rb = deck.AddComponent<Rigidbody>();
    rb.SetIsKinematic(true);
    // The deck's top is at 1.25 and the crate's underside at 1.26, so it settles after a drop of 1
    // cm.
    SceneObject& crate = Crate("Crate", {0, 1.76f, 0});
    Frames(10);
    rb.SetVelocity({2, 0, 0});
    Frames(50);
    EXPECT_NEAR(deck.transform().Position().x, 2.0f, 1e-3f);
    EXPECT_NEAR(rb.Velocity().x, 2.0f, 1e-3f);
    // The deck moves 2 m; the crate may slip until friction has brought it up to speed, hence only
    // 1.5.
    EXPECT_GT(crate.transform().Position().x, 1.5f) << "carried along by friction";

    rb.SetVelocity(Vector3::zero());
    // Pi radians per second for the 50 steps, one second, is half a turn.
    rb.SetAngularVelocity({0, 3.14159265f, 0});
    Frames(50);
    EXPECT_NEAR(Quaternion::Angle(deck.transform().Rotation(), Quaternion::Euler(0, 180, 0)), 0.0f, 0.5f);

    rb.MovePosition({5, 1, 0});
    Frames(1);
    EXPECT_NEAR(deck.transform().Position().x, 5.0f, 1e-4f) << "the target wins for its step";
    // The spin of 180 degrees per second is still set here. Had the switch not cleared it, the ten
    // steps below would turn the deck by 36 degrees.
    rb.SetIsKinematic(false);
    rb.SetIsKinematic(true);
    const Quaternion before = deck.transform().Rotation();
    Frames(10);
    EXPECT_NEAR(deck.transform().Position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(Quaternion::Angle(deck.transform().Rotation(), before), 0.0f, 1e-3f);
}

TEST_F(PhysicsComponents, InterpolatedBodyShowsAPoseBetweenStepsOnlyWhileRendering) {
    SceneObject& ball = CreateObject("Ball");
    ball.AddComponent<SphereCollider>();
    Rigidbody& rb = ball.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    rb.SetInterpolation(RigidbodyInterpolation::Interpolate);
    // Without drag each step covers exactly 10 * 0.02 = 0.2 m.
    rb.SetDrag(0.0f);
    Recorder& log = ball.AddComponent<Recorder>();
    rb.SetVelocity({10, 0, 0});
    Frames(8, 0.005f);  // four frames per step
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(log.fixedUpdatePositions.empty());
    // FixedUpdate sees the simulated pose: a multiple of 0.2 m.
    for (const Vector3& p : log.fixedUpdatePositions) {
        // The small offset keeps a value just under a multiple, such as 0.19999, from leaving a
        // remainder near 0.2 instead of near 0.
        EXPECT_NEAR(std::fmod(p.x + 1e-4f, 0.2f), 0.0f, 1e-3f) << p.x;
    }
    // LateUpdate sees poses between steps, so more distinct values than there were steps.
    std::vector<float> xs;
    for (const Vector3& p : log.lateUpdatePositions)
        xs.push_back(p.x);
    std::sort(xs.begin(), xs.end());
    // unique drops only neighbouring duplicates, which is why the list is sorted first.
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    EXPECT_GT(xs.size(), log.fixedUpdatePositions.size());
    // The pose shown lags behind the simulated one and never runs ahead of it.
    EXPECT_LE(xs.back(), rb.Position().x);
}

TEST_F(PhysicsComponents, ConfigurableJointHangsOnItsSpringAndBreaksAway) {
    SceneObject& weight = Crate("Weight", {0, 3, 0}, 2.0f);
    ConfigurableJoint& joint = weight.AddComponent<ConfigurableJoint>();
    joint.xMotion = joint.zMotion = ConfigurableJointMotion::Locked;
    joint.angularXMotion = joint.angularYMotion = joint.angularZMotion = ConfigurableJointMotion::Locked;
    // The height is left to the spring. For 2 kg and a spring of 200 a damper of 40 is critical, 2
    // * sqrt(200 * 2), so the weight settles without swinging.
    joint.yDrive.positionSpring = 200.0f;
    joint.yDrive.positionDamper = 40.0f;
    Frames(300);
    // The spring sags until it bears the weight: 2 * 9.81 / 200 = 0.098 m below the start.
    EXPECT_NEAR(weight.transform().Position().y, 3.0f - 2.0f * 9.81f / 200.0f, 2e-3f);
    EXPECT_NEAR(joint.connectedAnchor.y, 3.0f, 1e-5f);  // placed on the anchor when made

    joint.breakForce = 50.0f;
    // The hanging weight pulls with less than 20 N, below the limit of 50. At 50 m/s the damper
    // alone would need 40 * 50 = 2000 N, so the joint breaks.
    weight.GetComponent<Rigidbody>()->AddForce({0, -50, 0}, ForceMode::VelocityChange);
    Frames(2);
    // Breaking removes the component, so joint must not be used after this.
    EXPECT_EQ(weight.GetComponent<ConfigurableJoint>(), nullptr);
    Frames(30);
    EXPECT_LT(weight.transform().Position().y, 2.0f);
}

TEST_F(PhysicsComponents, ConstantForcePushesEveryStepInWorldAndBodyAxes) {
    SceneObject& o = Crate("Drifter", {0, 0, 0}, 2.0f);
    o.transform().SetRotation(Quaternion::Euler(0, 90, 0));  // body forward is world +x
    Rigidbody& rb = *o.GetComponent<Rigidbody>();
    rb.SetUseGravity(false);
    ConstantForce& push = o.AddComponent<ConstantForce>();
    push.force = {0, 4, 0};
    push.relativeForce = {0, 0, 2};
    Frames(50);  // one second
    // 4 N on 2 kg for one second gives 2 m/s upward; the 2 N along the body's forward axis gives 1
    // m/s along world x.
    EXPECT_NEAR(rb.Velocity().y, 2.0f, 1e-3f);
    EXPECT_NEAR(rb.Velocity().x, 1.0f, 1e-3f);
    DestroyImmediate(&push);
    const Vector3 v = rb.Velocity();
    Frames(10);
    EXPECT_NEAR((rb.Velocity() - v).Magnitude(), 0.0f, 1e-4f);
}

TEST_F(PhysicsComponents, HingeSwingsOnlyAboutItsAxisAndStopsAtItsLimits) {
    SceneObject& arm = Crate("Arm", {1, 5, 0});  // hangs 1 m beside its hinge at (0, 5, 0)
    HingeJoint& hinge = arm.AddComponent<HingeJoint>();
    // Given in the arm's own space: (1, 5, 0) plus (-1, 0, 0) is the hinge point (0, 5, 0).
    hinge.anchor = {-1, 0, 0};
    hinge.axis = {0, 0, 1};
    hinge.useLimits = true;
    hinge.limits.min = -30;
    hinge.limits.max = 30;
    // Tracked over all frames, since the arm may bounce back off its limit before the last one.
    float lowest = 5.0f;
    for (int i = 0; i < 100; ++i) {
        Frames(1);
        lowest = std::min(lowest, arm.transform().Position().y);
        EXPECT_NEAR(arm.transform().Position().z, 0.0f, 1e-3f);
    }
    // The arm turns down by at most 30 degrees about z: its end drops sin(30) = 0.5 m.
    EXPECT_NEAR(lowest, 4.5f, 0.03f);
    EXPECT_NEAR(Vector3::Distance(arm.transform().Position(), {0, 5, 0}), 1.0f, 0.01f);
}

TEST_F(PhysicsComponents, CopiesOfAMeshColliderShareItsTriangles) {
    SceneObject& ramp = CreateObject("Ramp");
    ramp.AddComponent<MeshCollider>().SetTriangles({{-2, 0, -2}, {2, 0, -2}, {0, 0, 2}}, {0, 1, 2});
    SceneObject& copy = Instantiate(ramp, {10, 0, 0}, Quaternion::identity());
    // Two null meshes would compare equal below, so the copy must be shown to have one first.
    ASSERT_NE(copy.GetComponent<MeshCollider>()->SharedMesh(), nullptr);
    EXPECT_EQ(copy.GetComponent<MeshCollider>()->SharedMesh(),
              ramp.GetComponent<MeshCollider>()->SharedMesh());
    RaycastHit hit;
    // The original reaches only from x -2 to 2, so a ray at x 10 can hit nothing but the copy.
    ASSERT_TRUE(Physics::Raycast({10, 3, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, copy.GetComponent<MeshCollider>());
    EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
}

TEST_F(PhysicsComponents, ContentSetsColliderAndBodyFields) {
    SceneObject& o = CreateObject("Authored");
    // The fields are set while the object is inactive, so they have to be kept and take effect
    // when it is activated further down.
    o.SetActive(false);
    BoxCollider& box = o.AddComponent<BoxCollider>();
    Rigidbody& rb = o.AddComponent<Rigidbody>();
    // Resolves no object references; the fields set here contain none.
    struct NoRefs : ReadContext {
        SceneObject* ResolveObject(std::string_view) override { return nullptr; }
    } ctx;
    const TypeRegistry& types = TypeRegistry::Instance();
    ASSERT_TRUE(types.SetField(box, "size", nlohmann::json::array({2, 4, 2}), ctx)) << ctx.error;
    ASSERT_TRUE(types.SetField(
        box, "material",
        nlohmann::json{{"dynamicFriction", 0.1}, {"bounciness", 0.5}, {"frictionCombine", 2}}, ctx))
        << ctx.error;
    ASSERT_TRUE(types.SetField(rb, "mass", 7.5, ctx)) << ctx.error;
    ASSERT_TRUE(types.SetField(rb, "constraints", 122, ctx)) << ctx.error;
    // A combine mode out of range is refused, and the material set before stays in place, as the
    // checks after activation show.
    EXPECT_FALSE(types.SetField(box, "material", nlohmann::json{{"bounceCombine", 9}}, ctx));
    o.SetActive(true);
    EXPECT_EQ(box.Size().y, 4.0f);
    ASSERT_NE(box.SharedMaterial(), nullptr);
    EXPECT_EQ(box.SharedMaterial()->frictionCombine, PhysicMaterialCombine::Minimum);
    EXPECT_NEAR(box.SharedMaterial()->dynamicFriction, 0.1f, 1e-6f);
    EXPECT_EQ(rb.Mass(), 7.5f);
    EXPECT_EQ(static_cast<int>(rb.Constraints()), 122);
    EXPECT_NEAR(box.GetBounds().Size().y, 4.0f, 1e-4f);
}

TEST_F(PhysicsComponents, NonFiniteSettingsAreRefusedWithTheObjectsName) {
    SceneObject& crate = Crate("Crate", {0, 1, 0});
    Rigidbody& rb = *crate.GetComponent<Rigidbody>();
    // Has to exist before the bad calls, so that it catches their messages.
    LogCapture log;
    rb.SetMass(std::nanf(""));
    rb.SetVelocity({std::nanf(""), 0, 0});
    rb.AddTorque({0, std::numeric_limits<float>::infinity(), 0});
    crate.GetComponent<BoxCollider>()->SetSize({1, std::nanf(""), 1});
    // Four bad calls, one error each; infinity is refused like NaN, and so is a vector with a
    // single bad component.
    EXPECT_EQ(log.Count(LogLevel::Error, "'Crate'"), 4u);
    // A refused value leaves the old one standing, here the helper's default mass.
    EXPECT_EQ(rb.Mass(), 1.0f);
    Frames(3);
    // A NaN that had slipped in would have spread to the position within these steps.
    EXPECT_TRUE(std::isfinite(crate.transform().Position().y));
}

}  // namespace
}  // namespace engine
