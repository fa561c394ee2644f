// The goal in a versus race: it watches the latest ghost it was given and finishes it when one of the
// ghost's colliders crosses.
#include <gtest/gtest.h>

#include "bike/ghost/ghost_bike_controller.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "level/goal.h"

namespace {

TEST(Goal, WatchesTheLatestGhostWithOneBodyAndFinishesItWhenAGhostColliderCrosses) {
    engine::Engine engine;
    engine::PhysicsSystem::Get(engine);
    engine::SceneObject& finish = engine::CreateObject("Goal");
    // No physics step runs in this test. The crossings below are direct calls to OnTriggerEnter
    // with the collider that would have entered.
    finish.AddComponent<engine::BoxCollider>().SetIsTrigger(true);
    Goal& goal = finish.AddComponent<Goal>();
    GhostBikeController& first = engine::CreateObject("Ghost").AddComponent<GhostBikeController>();
    GhostBikeController& second = engine::CreateObject("Ghost").AddComponent<GhostBikeController>();
    goal.StartToListenGhostFinish(first);
    goal.StartToListenGhostFinish(second);
    // Listening twice must reuse the body that the goal object already has, not add a second one.
    EXPECT_EQ(finish.GetComponents<engine::Rigidbody>().size(), 1u);
    const engine::Rigidbody& body = *finish.GetComponent<engine::Rigidbody>();
    // The body must not move the goal: gravity is off and its constraints freeze it.
    EXPECT_FALSE(body.UseGravity());
    EXPECT_EQ(body.Constraints(), engine::RigidbodyConstraints::FreezeAll);

    // The layer check is tried first, while the second ghost is still unfinished, so a wrongly
    // accepted collider would show.
    engine::SceneObject& player = engine::CreateObject("Player bike part");
    player.SetLayer(8);
    goal.OnTriggerEnter(player.AddComponent<engine::BoxCollider>());
    EXPECT_FALSE(second.IsFinished()) << "only the ghost's layer counts";

    engine::SceneObject& part = engine::CreateObject("Ghost bike part");
    part.SetLayer(GhostBikeController::kGhostLayer);
    goal.OnTriggerEnter(part.AddComponent<engine::BoxCollider>());
    EXPECT_TRUE(second.IsFinished());
    // The second registration replaced the first, so the earlier ghost stays unfinished.
    EXPECT_FALSE(first.IsFinished());
}

}  // namespace
