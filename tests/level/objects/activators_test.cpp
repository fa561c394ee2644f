// Activators, randomisers and the animated scenery.
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/transform.h"
#include "level/objects/activators/activate_object.h"
#include "level/objects/activators/randomizers.h"
#include "level/objects/scenery/animated_scenery.h"
#include "tests/level/objects/object_fixture.h"

using engine::Vector3;

namespace {

class Activators : public ObjectFixture {
protected:
    // A crate held up high, shown (and so dropped) by a trigger around the bike's start.
    ActivateObject& Dropper(engine::SceneObject*& crate) {
        crate = &Box("Crate", {0, 6, 20}, {1, 1, 1}, 10.0f);
        ActivateObject& drop = Trigger("Drop", {0, 1, 0}, {6, 3, 6}).AddComponent<ActivateObject>();
        drop.activeObject.Reset(crate);
        return drop;
    }
};

}  // namespace

// The bike inside the activator before the run shows the crate when the run starts, and the crate falls;
// a prop passing through meanwhile does not cancel that; a respawn hides it again at its place.
TEST_F(Activators, AnActivatorDropsItsPropWhenTheRunStarts) {
    engine::SceneObject* crate = nullptr;
    ActivateObject& drop = Dropper(crate);
    Frames(1);
    EXPECT_FALSE(crate->activeSelf()) << "hidden until activated";
    SpawnBike();
    Frames(5);
    EXPECT_TRUE(drop.IsActivationDelayed());
    Box("Falling", {3, 4, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);  // drops through the trigger
    Frames(40);
    EXPECT_TRUE(drop.IsActivationDelayed()) << "a passing prop leaves the activation pending";
    EXPECT_FALSE(crate->activeSelf());
    StartRun();
    Frames(2);
    EXPECT_TRUE(crate->activeSelf());
    Frames(40);
    EXPECT_LT(crate->transform().Position().y, 4.0f) << "it falls";
    RespawnAt({0, 0.05f, 60});
    EXPECT_FALSE(crate->activeSelf());
    EXPECT_NEAR(crate->transform().Position().y, 6.0f, 1e-4f);
}

TEST_F(Activators, AHidingActivatorAndItsVelocityHandOver) {
    engine::SceneObject& sign = Box("Sign", {0, 3, 20}, {2, 1, 0.2f});
    ActivateObject& hide = Trigger("Hide", {0, 1, 20}, {6, 3, 4}).AddComponent<ActivateObject>();
    hide.activeObject.Reset(&sign);
    hide.activateOrNot = false;
    engine::SceneObject& ball = Box("Ball", {10, 3, 20}, {1, 1, 1}, 1.0f);
    ball.SetActive(false);
    ActivateObject& launch = Trigger("Launch", {0, 1, 20}, {6, 3, 4}).AddComponent<ActivateObject>();
    launch.activeObject.Reset(&ball);
    launch.InheritVelocityFromPlayerPercent = 1.0f;
    Frames(1);
    EXPECT_TRUE(sign.activeSelf()) << "visible until the bike comes";
    BikeController& bike = SpawnBike();
    StartRun();
    Gas(true);
    ASSERT_TRUE(RunUntil([&] { return !sign.activeSelf(); }, 300));
    Frames(1);
    EXPECT_TRUE(ball.activeSelf());
    EXPECT_GT(ball.GetComponent<engine::Rigidbody>()->Velocity().z, 0.5f * bike.Velocity().z)
        << "handed the bike's velocity";
    Gas(false);
    RespawnAt({0, 0.05f, 60});
    EXPECT_TRUE(sign.activeSelf()) << "shown again";
}

TEST_F(Activators, ATimerBlinksItsObjects) {
    engine::SceneObject& lamp = Object("Lamp");
    ActivateObjectTimer& blink = Object("Blink").AddComponent<ActivateObjectTimer>();
    blink.activeObjects = {engine::Ref<engine::SceneObject>(&lamp)};
    blink.timeOn = 0.1f;
    blink.timeOff = 0.2f;
    blink.startDelay = 0.05f;
    std::vector<bool> seen;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        seen.push_back(lamp.activeSelf());
    }
    int toggles = 0;
    for (std::size_t i = 1; i < seen.size(); ++i)
        toggles += seen[i] != seen[i - 1] ? 1 : 0;
    EXPECT_GE(toggles, 3) << "on 0.1 s, off 0.2 s over 0.6 s";
    EXPECT_LE(toggles, 5);
}

// A rolling row moves toward -z and puts a piece that passed one spacing behind the start a row ahead;
// fewer than two pieces are refused without harm.
TEST_F(Activators, ARollingRowRecyclesItsPieces) {
    engine::SceneObject& row = Object("Row");
    for (int i = 0; i < 4; ++i)
        Object("Piece" + std::to_string(i), {0, 0, 10.0f * static_cast<float>(i)}, &row);
    RollingEnvironment& rolling = row.AddComponent<RollingEnvironment>();
    rolling.MovingSpeed = 50.0f;
    Frames(11);  // 0.22 s: 11 m
    const float first = row.transform().GetChild(0)->Position().z;
    EXPECT_NEAR(first, 40.0f - 11.0f + 0.0f, 0.6f) << "jumped a row (40 m) ahead";
    EXPECT_NEAR(row.transform().GetChild(1)->Position().z, -1.0f, 0.6f);

    engine::SceneObject& lonely = Object("Lonely");
    Object("Only", {}, &lonely);
    RollingEnvironment& refused = lonely.AddComponent<RollingEnvironment>();
    Frames(5);
    EXPECT_EQ(refused.PieceCount(), 0);
}

TEST_F(Activators, RandomisersPickAmongTheirChoices) {
    engine::SceneObject& holder = Object("Holder");
    std::vector<engine::Ref<engine::SceneObject>> items;
    for (int i = 0; i < 40; ++i)
        items.emplace_back(&Object("Item" + std::to_string(i), {}, &holder));
    RandomizeContents& contents = holder.AddComponent<RandomizeContents>();
    contents.objectsToRandomize = items;
    contents.Randomize();
    int shown = 0;
    for (const auto& item : items)
        shown += item->activeSelf() ? 1 : 0;
    EXPECT_GT(shown, 8);
    EXPECT_LT(shown, 32);

    engine::SceneObject& rock = Object("Rock");
    rock.SetActive(false);
    engine::MeshRenderer& renderer = rock.AddComponent<engine::MeshRenderer>();
    RandomizeMesh& pick = rock.AddComponent<RandomizeMesh>();
    pick.MeshFilter.Reset(&renderer);
    pick.PossibleMeshes = {engine::MeshBuilder::Cube(), engine::MeshBuilder::Sphere()};
    rock.SetActive(true);
    Frames(1);
    EXPECT_TRUE(renderer.mesh == pick.PossibleMeshes[0] || renderer.mesh == pick.PossibleMeshes[1]);
    RandomizeMesh& empty = Object("Empty").AddComponent<RandomizeMesh>();
    Frames(1);  // nothing to pick: logged, no crash
    (void)empty;
}

// The river's texture moves 6 units a second at speedY 0.1 whatever the frame rate and wraps past 1; the
// lightning stretches per frame and snaps back.
TEST_F(Activators, AnimatedSceneryScrollsAndSwells) {
    engine::SceneObject& river = Object("River");
    engine::MeshRenderer& water = river.AddComponent<engine::MeshRenderer>();
    water.SetSharedMaterial(std::make_shared<engine::Material>());
    RiverFlow& flow = river.AddComponent<RiverFlow>();
    flow.speedY = 0.002f;  // 0.12 units a second
    flow.ScaleAnimationCurve = engine::AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}});
    Frames(50);  // 1 s
    EXPECT_NEAR(water.material()->GetTextureOffset("_MainTex").y, 0.12f, 1e-3f);
    const float swell = river.transform().LocalScale().y;
    EXPECT_GT(swell, 1.0f);
    EXPECT_LE(swell, 1.2f);
    flow.speedY = 0.1f;
    Frames(8);  // 0.12 a frame: from 0.12 past 1 in the eighth
    EXPECT_EQ(water.material()->GetTextureOffset("_MainTex").y, 0.0f) << "back to 0 once past 1";

    engine::SceneObject& bolt = Object("Bolt");
    bolt.AddComponent<engine::MeshRenderer>().SetSharedMaterial(std::make_shared<engine::Material>());
    bolt.AddComponent<LightningAnim>();
    Frames(30);
    EXPECT_NEAR(bolt.transform().LocalScale().x, 2.5f, 0.06f);
    Frames(2);
    EXPECT_LT(bolt.transform().LocalScale().x, 1.1f) << "snapped back";
}
