// The rider in the game, drawn through GL: in the menu (greeting, idling, reacting to a new item), riding a
// level and thrown off as a ragdoll, dressed in the worn items of the save. Each picture must show the rider
// where it stands: drawn again without the rider's renderers, the picture changes there.
//
// With TB_RIDER_SHOTS=DIR the pictures are also written there (menu.png, riding.png, ragdoll.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bike/bike_controller.h"
#include "bike/rider/character_animation_controller.h"
#include "bike/rider/character_visual_controller.h"
#include "bike/rider/driver_animations.h"
#include "core/progress/item_data_manager.h"
#include "core/store/local_data_manager.h"
#include "core/store/player_prefs_helper.h"
#include "engine/anim/animator.h"
#include "engine/app/sdl_window.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "level/level_controller.h"
#include "level/scene_controller.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "tests/game/game_fixture.h"
#include "tests/game/hidden_gl_window.h"

// Mesa's llvmpipe keeps a few hundred bytes per context that LeakSanitizer reports from driver stacks.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

namespace {

constexpr int kWidth = 640, kHeight = 360;
const std::vector<int> kWorn = {2, 5, 4,
                                1, 3, 2};  // flame helmet, chrome jacket, wings, jeans, spikes, boots

class RiderPictures : public GameFixture {
protected:
    void Boot() {
        {
            LocalDataManager store(dataFolder.string());
            store.SetPlayerWornItems(kWorn);
            store.Save();
        }
        PlayerPrefsHelper::SetIsFirstStart(false);
        StartGame(LevelScript(1));
        ASSERT_NO_FATAL_FAILURE(AddHiddenGlWindow(*engine, kWidth, kHeight, render_, window_));
    }

    // Renderers of a rider model and of the body parts it let go.
    static std::vector<engine::Renderer*> RendererOf(
        engine::SceneObject& model, const std::vector<engine::Ref<engine::Rigidbody>>& parts) {
        std::vector<engine::Renderer*> out = model.GetComponentsInChildren<engine::Renderer>();
        for (const auto& p : parts) {
            if (p.Get() == nullptr || p->transform().IsChildOf(model.transform())) continue;
            for (engine::Renderer* r : p->GetComponentsInChildren<engine::Renderer>())
                out.push_back(r);
        }
        std::erase_if(out, [](engine::Renderer* r) { return !r->IsActive(); });
        return out;
    }

    // Pixels that the rider's renderers change, within the picture; their box's middle in pixel units.
    int RiderPixels(engine::Camera& camera, const std::vector<engine::Renderer*>& rider, const char* name,
                    engine::Vector3 standsAt) {
        auto with = render_->RenderCameraToTexture(camera, kWidth, kHeight);
        for (engine::Renderer* r : rider)
            r->SetEnabled(false);
        auto without = render_->RenderCameraToTexture(camera, kWidth, kHeight);
        for (engine::Renderer* r : rider)
            r->SetEnabled(true);
        EXPECT_TRUE(with && without);
        if (!with || !without) return 0;
        if (const char* dir = std::getenv("TB_RIDER_SHOTS")) {
            std::filesystem::create_directories(dir);
            with->SavePNG((std::filesystem::path(dir) / (std::string(name) + ".png")).string());
        }
        int changed = 0, minX = kWidth, maxX = -1, minY = kHeight, maxY = -1;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const engine::Color32 a = with->GetPixel32(x, y), b = without->GetPixel32(x, y);
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 24) continue;
                ++changed;
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        }
        // Where the rider stands, in the picture (the camera measures in window pixels).
        const engine::Vector3 s = camera.WorldToViewportPoint(standsAt);
        const float px = s.x * kWidth, py = s.y * kHeight;
        EXPECT_GT(s.z, 0.0f) << name << ": the rider is in front of the camera";
        EXPECT_TRUE(px >= minX - 4 && px <= maxX + 4 && py >= minY - 4 && py <= maxY + 4)
            << name << ": the drawn rider spans " << minX << ".." << maxX << " x " << minY << ".." << maxY
            << ", it stands at " << px << ", " << py;
        return changed;
    }

    engine::RenderSystem* render_ = nullptr;
    engine::SdlWindow* window_ = nullptr;
};

void ExpectWorn(const CharacterVisualController& model, const char* where) {
    ASSERT_EQ(model.WornItemCopies.size(), kWorn.size()) << where;
    for (size_t s = 0; s < kWorn.size(); ++s) {
        ASSERT_NE(model.WornItemCopies[s].Get(), nullptr) << where << " slot " << s;
        EXPECT_EQ(model.WornItemCopies[s]->itemId, kWorn[s]) << where << " slot " << s;
    }
}

TEST_F(RiderPictures, TheRiderShowsInTheMenuRidingAndAsARagdoll) {
    Boot();
    ASSERT_TRUE(RunUntil([] { return MainMenuUI::Instance() != nullptr; }, 600));
    Frames(10);
    MainMenuUI::Instance()->SetMainMenuState(MainMenuState::Garage);  // the wide view of the garage

    // The menu character, dressed from the save, greets, idles and reacts to a new helmet.
    CharacterVisualController* menu = nullptr;
    for (CharacterVisualController* c : engine::FindObjectsOfType<CharacterVisualController>()) {
        if (c->GetComponent<CharacterAnimationController>() != nullptr) menu = c;
    }
    ASSERT_NE(menu, nullptr);
    ExpectWorn(*menu, "menu");
    auto& moods = *menu->GetComponent<CharacterAnimationController>();
    engine::Animator& animator = *moods.CharacterAnimator.Get();
    moods.SetAnimationState(CharacterAnimationState::Greeting);
    Frames(40);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo().IsName("Greeting"));
    engine::SceneObject* stageCamera = nullptr;
    for (engine::Camera* c : engine::Camera::allCameras())
        if (c->gameObject().name() == "MenuCamera") stageCamera = &c->gameObject();
    ASSERT_NE(stageCamera, nullptr);
    const engine::Vector3 chest = menu->ItemParents[7]->Position();
    EXPECT_GT(RiderPixels(*stageCamera->GetComponent<engine::Camera>(), RendererOf(menu->gameObject(), {}),
                          "menu", chest),
              2000);
    Frames(200);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo().IsName("Idle"));
    menu->EquipItem(6, ItemEquipmentSlot::Head, true, true);
    Frames(15);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo().IsName("NewHelmet"));

    // Level 1: the player's rider wears the same items and rides.
    MainMenuUI::Instance()->StartLevel(1);  // as the level map starts it
    ASSERT_TRUE(RunUntil(LevelReady, 600));
    Frames(150);
    BikeController* bike = LevelController::Instance()->PlayerBike();
    ASSERT_NE(bike, nullptr);
    ASSERT_TRUE(bike->IsAlive());
    auto* riderModel = bike->GetComponentInChildren<CharacterVisualController>();
    ASSERT_NE(riderModel, nullptr);
    std::vector<int> worn = kWorn;
    worn[0] = 6;  // the helmet equipped in the menu was saved as worn
    for (size_t s = 0; s < worn.size(); ++s)
        EXPECT_EQ(riderModel->WornItemCopies[s]->itemId, worn[s]) << "level slot " << s;
    engine::Camera* main = engine::Camera::main();
    ASSERT_NE(main, nullptr);
    auto* rider = bike->GetComponent<DriverAnimations>();
    EXPECT_GT(RiderPixels(*main, RendererOf(riderModel->gameObject(), {}), "riding",
                          rider->BodyParts()[5]->transform().Position()),
              400);

    // A crash throws the rider off; the camera follows the falling body.
    bike->SetBikeExploded();
    Frames(90);
    EXPECT_FALSE(rider->IsAlive());
    EXPECT_GT(RiderPixels(*main, RendererOf(riderModel->gameObject(), rider->BodyParts()), "ragdoll",
                          rider->BodyParts()[5]->transform().Position()),
              150);
}

}  // namespace
