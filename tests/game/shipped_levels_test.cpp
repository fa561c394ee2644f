// What a player sees of each shipped level: the sun's shadows, gates at the checkpoints and the goal, and a
// world that goes on beside the track.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "level/check_point.h"
#include "level/goal.h"
#include "level/level_script_check.h"
#include "tests/game/game_fixture.h"

namespace {

// Renderers under an object (its trigger has none of its own).
bool IsSeen(const engine::SceneObject& object) {
    return !object.GetComponentsInChildren<engine::Renderer>(true).empty();
}

}  // namespace

TEST_F(GameFixture, ShippedLevelsShowShadowsGatesAndAWorldBesideTheTrack) {
    MakeEngine();
    const std::vector<int> levels = ShippedLevelIndexes(TB_CONTENT_DIR);
    ASSERT_GE(levels.size(), 30u);
    for (const int index : levels) {
        SCOPED_TRACE("level " + std::to_string(index));
        ASSERT_TRUE(engine::SceneManager::LoadScene(std::to_string(index)));
        bool shadows = false;
        for (const engine::Light* light : engine::FindObjectsOfType<engine::Light>())
            shadows = shadows || light->shadows != engine::LightShadows::None;
        EXPECT_TRUE(shadows) << "the sun casts shadows where the quality level has them";
        for (const CheckPoint* checkpoint : engine::FindObjectsOfType<CheckPoint>())
            EXPECT_TRUE(IsSeen(checkpoint->gameObject()))
                << checkpoint->gameObject().name() << " is only a trigger";
        for (const Goal* goal : engine::FindObjectsOfType<Goal>()) {
            EXPECT_TRUE(IsSeen(goal->gameObject())) << "the goal is only a trigger";
            EXPECT_TRUE(goal->_cam) << "the goal has its finish camera";
        }
        // What is drawn reaches far to both sides of the track (along +z from the start, or its curve).
        float left = 0.0f, right = 0.0f;
        for (const engine::Renderer* r : engine::FindObjectsOfType<engine::Renderer>()) {
            left = std::min(left, r->bounds().Min().x);
            right = std::max(right, r->bounds().Max().x);
        }
        EXPECT_LT(left, -150.0f);
        EXPECT_GT(right, 150.0f);
    }
}
