// Physics props, breakable sets and freed props: waiting for the bike's touch, breaking once, falling,
// clearing away and coming back at a respawn.
#include "engine/base/log.h"
#include "engine/physics/colliders.h"
#include "engine/physics/joints.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/transform.h"
#include "level/objects/props/free_object.h"
#include "level/objects/props/free_the_objects.h"
#include "level/objects/props/physics_object.h"
#include "tests/level/objects/object_fixture.h"

using engine::Vector3;

namespace {

class Props : public ObjectFixture {
protected:
    // A fence of three planks on a root that carries a solid box and a trigger box.
    FreeObject& Fence(Vector3 at) {
        // The sensor reaches 0.2 beyond the solid box at each side, top and bottom and 0.25 at
        // front and back, so a falling body enters it before it strikes the solid box. The order
        // of the two colliders matters: a test below picks the sensor as index 1.
        engine::SceneObject& root = Box("Fence", at, {4, 2, 0.3f});
        engine::BoxCollider& sensor = root.AddComponent<engine::BoxCollider>();
        sensor.SetSize({4.4f, 2.4f, 0.8f});
        sensor.SetIsTrigger(true);
        FreeObject& fence = root.AddComponent<FreeObject>();
        // The list is optional and starts unset, so it has to be created before planks can be
        // added.
        fence.objectsToFree.emplace();
        // The planks stand at -1.2, 0 and 1.2 from the centre, each 1 wide, leaving gaps of 0.2.
        // They are separate objects without bodies, not children of the root.
        for (int i = 0; i < 3; ++i) {
            engine::SceneObject& plank =
                Box("Plank" + std::to_string(i), at + Vector3(-1.2f + 1.2f * static_cast<float>(i), 0, 0),
                    {1, 2, 0.2f});
            fence.objectsToFree->emplace_back(&plank);
        }
        return fence;
    }
    // A blade that drops onto whatever is below it.
    engine::SceneObject& Blade(Vector3 at, const char* tag = "spikes") {
        // The mass gives the blade a body, so it falls by itself from the first frame. The tag
        // alone decides what a fence makes of it.
        engine::SceneObject& blade = Box("Blade", at, {1, 0.5f, 1}, 20.0f);
        blade.SetTag(tag);
        return blade;
    }
};

}  // namespace

// A freed log tagged "spikes" falls onto a fence: the fence breaks once, its pieces fall and are cleared
// after timeToDestroy; a respawn before that puts them back without bodies and the fence blocks again.
TEST_F(Props, AFreedPropFallsOntoAFenceAndBreaksIt) {
    FreeObject& fence = Fence({0, 3, 30});  // on posts out of sight: its pieces hang clear of the ground
    // 2 s are 100 frames. The respawn below comes about 20 frames after the break, so the pieces
    // still exist and can be put back.
    fence.timeToDestroy = 2.0f;
    fence.donotremoveself = true;
    // Built without mass, the log hangs at y = 8 until the Drop trigger frees it. Gaining a
    // Rigidbody is the sign of its release.
    engine::SceneObject& log = Box("Log", {0, 8, 30}, {1, 0.5f, 1});
    log.SetTag("spikes");
    FreeTheObjects& drop = Trigger("Drop", {0, 1, 10}, {6, 3, 2}).AddComponent<FreeTheObjects>();
    drop.objectsToFree.emplace({engine::Ref<engine::SceneObject>(&log)});
    // The log only has to fall. No direction is set here, and a throw would need one.
    drop.useForce = false;
    SpawnBike({0, 0.05f, 8});
    StartRun();
    Gas(true);
    ASSERT_TRUE(RunUntil([&] { return log.GetComponent<engine::Rigidbody>() != nullptr; }, 120))
        << "released";
    // The log's underside starts at 7.75 and the sensor's top is at 4.2. That fall takes about
    // 0.85 s, or 43 frames, well within the 120.
    ASSERT_TRUE(RunUntil([&] { return fence.HasCollided(); }, 120)) << "the log broke the fence";
    Gas(false);
    engine::SceneObject& plank = *(*fence.objectsToFree)[1];
    ASSERT_NE(plank.GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_TRUE(fence.GetComponent<engine::BoxCollider>()->IsTrigger()) << "the broken fence stops blocking";
    Frames(20);
    EXPECT_LT(plank.transform().Position().y, 2.9f) << "the pieces fall";

    RespawnAt({0, 0.05f, 5});
    EXPECT_FALSE(fence.HasCollided());
    EXPECT_EQ(plank.GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_NEAR(plank.transform().Position().y, 3.0f, 1e-4f);
    EXPECT_FALSE(fence.GetComponent<engine::BoxCollider>()->IsTrigger()) << "and blocks again";
    EXPECT_EQ(log.GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_NEAR(log.transform().Position().y, 8.0f, 1e-4f) << "the log is back up";
}

TEST_F(Props, OnlyVehiclesAndBladesBreakAFenceAndATrainContactBreaksItOnce) {
    struct Case {
        const char* tag;
        bool justTrains;
        bool breaks;
    };
    // The two "car" rows differ only in justExplodeWhenTrain, which takes away the car's power to
    // break the fence. The saw breaks it even with that flag set.
    const Case cases[] = {{"car", false, true},      {"chasecar", false, true},  {"car", true, false},
                          {"circlesaw", true, true}, {"Untagged", false, false}, {"goal", false, false}};
    float x = -60.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.justTrains ? " (trains only)" : ""));
        FreeObject& fence = Fence({x, 1, 50});
        fence.justExplodeWhenTrain = c.justTrains;
        Blade({x, 4, 50}, c.tag);
        x += 20.0f;
        Frames(60);
        EXPECT_EQ(fence.HasCollided(), c.breaks);
    }

    // The collision path: a train striking the solid box breaks it once, even when it strikes again.
    FreeObject& fence = Fence({60, 1, 50});
    // Index 1 is the sensor that Fence adds second. With it disabled, only a contact with the
    // solid box can break this fence.
    fence.GetComponents<engine::BoxCollider>()[1]->SetEnabled(false);  // contacts only
    fence.useCollisionBreak = true;
    fence.dontForceTrigger = true;
    fence.useForce = false;
    // Far longer than the test runs, so the planks are still there to be inspected at the end.
    fence.timeToDestroy = 100.0f;
    engine::SceneObject& train = Blade({60, 3, 50}, "Train");
    Frames(30);
    EXPECT_TRUE(fence.HasCollided());
    // Lifts the train back above the fence for a second strike at a set that is already broken.
    train.transform().SetPosition({60, 4, 50});
    Frames(40);
    // A plank is built with one box collider and has two after a break, so the count shows whether
    // the break was carried out again.
    EXPECT_EQ((*fence.objectsToFree)[0]->GetComponents<engine::BoxCollider>().size(), 2u) << "broken once";
}

// A piece thrown without a direction or side goes to +X or -X, and the set is cleared after its time.
TEST_F(Props, ABrokenSetIsClearedAwayAfterItsTime) {
    FreeObject& fence = Fence({0, 3, 40});  // clear of the ground
    fence.forceAmount = 5.0f;
    fence.timeToDestroy = 1.0f;
    // These references turn false once their object is destroyed, so they can be tested after the
    // set is gone, when a plain C++ reference would dangle.
    engine::Ref<engine::SceneObject> root(&fence.gameObject());
    engine::Ref<engine::SceneObject> plank((*fence.objectsToFree)[0].Get());
    // Called directly, so the break needs no bike, blade or started run.
    fence.DoTheCollisionStuff();
    Frames(1);
    const float vx = plank->GetComponent<engine::Rigidbody>()->Velocity().x;
    EXPECT_NEAR(std::abs(vx), 5.0f, 0.3f) << "an impulse of 5 on 1 kg along x";
    // 61 frames in all are 1.22 s, just past the timeToDestroy of 1 s.
    Frames(60);
    EXPECT_FALSE(plank) << "destroyed";
    EXPECT_FALSE(root) << "with the set";
}

TEST_F(Props, FreedObjectsWaitForTheRunAndNeedTheirList) {
    // The crate's centre starts at 2 and comes to rest at 0.5 on the ground, so a height below 1
    // later on proves that it really fell.
    engine::SceneObject& crate = Box("Crate", {0, 2, 20}, {1, 1, 1});
    // The trigger covers z from -2 to 2, so the bike spawned at the origin is inside it before the
    // run starts.
    FreeTheObjects& heap = Trigger("Heap", {0, 1, 0}, {6, 3, 4}).AddComponent<FreeTheObjects>();
    heap.objectsToFree.emplace({engine::Ref<engine::SceneObject>(&crate)});
    heap.useForce = false;
    // Declared outside the block because the component is used again at the end, while the log
    // capture covers only its start and the first ten frames.
    FreeTheObjects* unset = nullptr;
    {
        engine::LogCapture log;
        unset = &Trigger("Unset", {0, 1, 0}, {6, 3, 4}).AddComponent<FreeTheObjects>();
        SpawnBike({0, 0.05f, 0});
        Frames(10);
        EXPECT_TRUE(log.Contains("has no objectsToFree"));
    }
    EXPECT_EQ(crate.GetComponent<engine::Rigidbody>(), nullptr) << "the bike inside before the run";
    EXPECT_TRUE(heap.launchWhenGameStarts);
    StartRun();
    ASSERT_NE(crate.GetComponent<engine::Rigidbody>(), nullptr) << "released at the run's start";
    Frames(40);
    EXPECT_LT(crate.transform().Position().y, 1.0f);
    unset->DoFreeTheObjects();  // nothing to free: no crash
}

// useForce is left at its default here, unlike in the tests that only drop things, and no
// direction is given. The first object gets its body before the missing direction is noticed, and
// the loop then ends: one message, and no body on the second.
TEST_F(Props, AThrowWithoutItsDirectionStopsAtTheFirstObject) {
    engine::SceneObject& a = Box("A", {0, 2, 60}, {1, 1, 1});
    engine::SceneObject& b = Box("B", {3, 2, 60}, {1, 1, 1});
    FreeTheObjects& heap = Object("Heap").AddComponent<FreeTheObjects>();
    heap.objectsToFree.emplace({engine::Ref<engine::SceneObject>(&a), engine::Ref<engine::SceneObject>(&b)});
    engine::LogCapture log;
    heap.DoFreeTheObjects();
    EXPECT_EQ(log.Count("Free object missing the transform! Not adding force"), 1u);
    EXPECT_NE(a.GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_EQ(b.GetComponent<engine::Rigidbody>(), nullptr);
}

// A prop waiting for the bike's touch is kinematic until the wheel's message, then falls; a respawn puts
// it back waiting. Its joint follows the type's preset.
TEST_F(Props, APropWaitsForTheBikesTouchAndComesBackAtARespawn) {
    engine::SceneObject& plank = Box("Plank", {0, 0.25f, 20}, {3, 0.5f, 1}, 50.0f);
    plank.AddComponent<engine::ConfigurableJoint>();
    PhysicsObject& prop = plank.AddComponent<PhysicsObject>();
    // The type is chosen first, then SetValues applies its preset. WaitForBikeTouch is set after
    // that, so the preset cannot overwrite it, and before InitializePhysics, which puts the values
    // into effect.
    prop.Type = PhysicsObjectType::FreeAfterTouch;
    prop.SetValues();
    prop.WaitForBikeTouch = true;
    prop.InitializePhysics();
    Frames(2);
    engine::Rigidbody& body = *plank.GetComponent<engine::Rigidbody>();
    EXPECT_EQ(plank.layer(), PhysicsObject::kPushablePropsLayer);
    EXPECT_TRUE(plank.CompareTag("waitForBikeTouch"));
    EXPECT_TRUE(body.IsKinematic());
    // The 200 kg box falls 2 onto the plank's right half in about 32 frames, so it has landed
    // before the 40 are over.
    Box("Hammer", {1.0f, 3, 20}, {1, 1, 1}, 200.0f);
    Frames(40);
    EXPECT_NEAR(plank.transform().Position().y, 0.25f, 1e-3f) << "other bodies do not move it";

    // The plank's top is at 0.5, so the bike starts just above it and settles onto it.
    SpawnBike({0, 0.6f, 20});
    StartRun();
    ASSERT_TRUE(RunUntil([&] { return !body.IsKinematic(); }, 60)) << "the wheel's ray touched it";
    EXPECT_TRUE(plank.CompareTag("Untagged"));

    // Moves the plank away so that the respawn has something to undo. The new bike appears at z =
    // 60, far from the plank, and cannot touch it and set it free again.
    plank.transform().SetPosition({2, 0.25f, 22});
    RespawnAt({0, 0.05f, 60});
    EXPECT_TRUE(body.IsKinematic());
    EXPECT_NEAR(plank.transform().Position().z, 20.0f, 1e-3f);
    EXPECT_TRUE(plank.CompareTag("waitForBikeTouch"));
}

TEST_F(Props, TypesPresetTheirJoints) {
    struct Case {
        PhysicsObjectType type;
        engine::ConfigurableJointMotion y, angularX;
        // This value also gives the expected damper, a tenth of the spring: 300000 goes with
        // 30000, and 0 with 0.
        float angularSpring;
    };
    const Case cases[] = {
        {PhysicsObjectType::Floating, engine::ConfigurableJointMotion::Limited,
         engine::ConfigurableJointMotion::Limited, 300000.0f},
        {PhysicsObjectType::HingeWithSpring, engine::ConfigurableJointMotion::Locked,
         engine::ConfigurableJointMotion::Free, 300000.0f},
        {PhysicsObjectType::HingeWithoutSpring, engine::ConfigurableJointMotion::Locked,
         engine::ConfigurableJointMotion::Free, 0.0f},
        {PhysicsObjectType::FreeAfterTouch, engine::ConfigurableJointMotion::Free,
         engine::ConfigurableJointMotion::Free, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // The box starts at 1 kg, so the 50 expected below must come from the PhysicsObject.
        engine::SceneObject& o = Box("Prop", {0, 5, 80}, {1, 1, 1}, 1.0f);
        engine::ConfigurableJoint& joint = o.AddComponent<engine::ConfigurableJoint>();
        PhysicsObject& prop = o.AddComponent<PhysicsObject>();
        prop.Type = c.type;
        prop.SetValues();
        prop.InitializePhysics();
        EXPECT_EQ(o.GetComponent<engine::Rigidbody>()->Mass(), 50.0f);
        EXPECT_EQ(joint.yMotion, c.y);
        EXPECT_EQ(joint.angularXMotion, c.angularX);
        EXPECT_EQ(joint.angularXDrive.positionSpring, c.angularSpring);
        EXPECT_EQ(joint.angularXDrive.positionDamper, c.angularSpring / 10.0f);
        // Removed at once because the next case builds its prop in the same place, where the two
        // would overlap.
        engine::DestroyImmediate(o);
    }
    engine::LogCapture log;
    PhysicsObject& none = Box("None", {0, 5, 90}, {1, 1, 1}, 1.0f).AddComponent<PhysicsObject>();
    none.Type = PhysicsObjectType::None;
    // The message comes from SetValues itself, so InitializePhysics is not called for this type.
    none.SetValues();
    EXPECT_TRUE(log.Contains("ERHE!!"));
}
