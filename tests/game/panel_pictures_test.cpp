// The in-level panels and the air of a level, drawn through GL as the player sees them: level 5 inside its
// fog bank, a wheelie counting on the trick notification, the missions panel of a second-round level and
// the won panel of a three-star run. Each picture must show its subject where it stands: the fog where
// the ground meets the sky, the panel's own colours inside the panel's rectangle.
//
// With TB_PANEL_SHOTS=DIR the pictures are also written there (fog.png, combo.png, missions.png, won.png).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bike/bike_controller.h"
#include "core/store/player_prefs_helper.h"
#include "engine/app/preferences.h"
#include "engine/app/sdl_window.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "level/game_ui.h"
#include "level/hud/game_won_single_points_gained.h"
#include "level/hud/missions_controller.h"
#include "level/hud/trick_notification_ui.h"
#include "level/level_controller.h"
#include "level/scene_controller.h"
#include "level/sky/fog_changer.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "online/ads/ad_consent.h"
#include "tests/game/game_fixture.h"
#include "tests/game/hidden_gl_window.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct Box {
    int x0, y0, x1, y1;  // picture pixels from the bottom left, inclusive
};

// How much of a box looks like the given colour, and how varied the box is.
struct Look {
    int matching = 0;
    int pixels = 0;
    std::size_t shades = 0;
    float Share() const { return pixels > 0 ? static_cast<float>(matching) / pixels : 0.0f; }
};

Look LookAt(const engine::Texture& picture, Box box, const std::function<bool(engine::Color32)>& match) {
    Look look;
    std::set<int> shades;
    for (int y = std::max(box.y0, 0); y <= std::min(box.y1, picture.height() - 1); ++y) {
        for (int x = std::max(box.x0, 0); x <= std::min(box.x1, picture.width() - 1); ++x) {
            const engine::Color32 c = picture.GetPixel32(x, y);
            ++look.pixels;
            look.matching += match(c);
            shades.insert((c.r / 16) * 256 + (c.g / 16) * 16 + c.b / 16);
        }
    }
    look.shades = shades.size();
    return look;
}

bool Near(engine::Color32 c, int r, int g, int b, int tolerance) {
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

// The player's hands on a level, stepped once a frame from the gas press at the run's start: full gas, the
// jumps of the level's good run (the frames of its shipped script) or jumps where the bike passes given
// points, and on request a wheelie: a lean back for 28 frames, then a lean forward whenever the nose
// climbs past 65 degrees.
class Rider {
public:
    explicit Rider(const std::string& goodRun) {
        std::istringstream lines(goodRun);
        std::string line;
        int start = -1;
        while (std::getline(lines, line)) {
            int frame = 0;
            char action[16] = {}, key[16] = {};
            if (std::sscanf(line.c_str(), "%d key %15s %15s", &frame, action, key) != 3) continue;
            if (start < 0 && std::string(key) == "W") start = frame;
            if (std::string(action) == "down" && std::string(key) == "Space") jumps_.push_back(frame - start);
        }
    }
    void Step() {
        GameUI* hud = GameUI::Instance();
        hud->OnGasDown();
        const BikeController* bike = LevelController::Instance()->PlayerBike();
        if (bike != nullptr && !jumpsAtZ_.empty() && bike->Position().z >= jumpsAtZ_.front()) {
            jumpsAtZ_.erase(jumpsAtZ_.begin());
            jumps_.push_back(frame_);
        }
        for (int j : jumps_) {
            if (frame_ == j) hud->OnJumpDown();
            if (frame_ == j + 5) hud->OnJumpUp();
        }
        if (wheelieFrom_ >= 0) {
            const int into = frame_ - wheelieFrom_;
            if (into == 0) hud->OnFlipBackwardDown();
            if (into == 28) hud->OnFlipBackwardUp();
            if (into > 28) {
                const float e = bike != nullptr ? bike->transform().EulerAngles().x : 0.0f;
                const float pitch = e > 180.0f ? 360.0f - e : -e;
                const bool lean = balancing_ && pitch > 65.0f;
                if (lean != hud->IsFlipForwardDown())
                    lean ? hud->OnFlipForwardDown() : hud->OnFlipForwardUp();
            }
        }
        ++frame_;
    }
    // Jumps, in the order the bike reaches them, where it passes these distances along the level (m).
    void JumpAt(std::vector<float> z) { jumpsAtZ_ = std::move(z); }
    void StartWheelie() { wheelieFrom_ = frame_; }
    void StopBalancing() { balancing_ = false; }
    int Frame() const { return frame_; }

private:
    std::vector<int> jumps_;
    std::vector<float> jumpsAtZ_;
    int frame_ = 0;
    int wheelieFrom_ = -1;
    bool balancing_ = true;
};

// Nothing is counting on the notifications, and a combo has been paid.
bool ComboLanded() {
    for (const auto& n : GameUI::Instance()->trickNotificationUI) {
        if (n->countingTrick) return false;
    }
    return GameUI::Instance()->GetGainedPointsDuringGame().back() > 0;
}

class PanelPictures : public GameFixture {
protected:
    void Boot() {
        // A returning player who answered the advertisement consent: no form covers the panels.
        PlayerPrefsHelper::SetIsFirstStart(false);
        engine::Preferences::SetInt(AdConsent::kAnswerKey, 1);
        StartGame();
        ASSERT_NO_FATAL_FAILURE(AddHiddenGlWindow(*engine, kWidth, kHeight, render_, window_));
        engine->GetSubsystem<engine::UISystem>()->submitOverlay = true;
        ASSERT_TRUE(RunUntil([] { return MainMenuUI::Instance() != nullptr; }, 600));
        Frames(5);
    }
    // Starts a level from the menu and waits until its bike stands at the start.
    void Play(int index) {
        MainMenuUI::Instance()->StartLevel(index);
        ASSERT_TRUE(RunUntil(LevelReady, 600));
        Frames(10);
    }
    static GameUI* hud() { return GameUI::Instance(); }
    // Steps frames with the rider's hands until done() or maxFrames.
    bool Ride(Rider& rider, const std::function<bool()>& done, int maxFrames) {
        return RunUntil(
            [&] {
                if (done()) return true;
                rider.Step();
                return false;
            },
            maxFrames);
    }
    // The picture of the next frame, overlay included; written to TB_PANEL_SHOTS when it is set.
    std::shared_ptr<engine::Texture> Picture(const std::string& name) {
        const std::filesystem::path file = dataFolder / (name + ".png");
        render_->RequestScreenshot(file.string());
        Frames(1);
        EXPECT_TRUE(render_->lastScreenshotOk()) << name;
        if (const char* dir = std::getenv("TB_PANEL_SHOTS")) {
            std::filesystem::create_directories(dir);
            std::filesystem::copy_file(file, std::filesystem::path(dir) / (name + ".png"),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        std::string error;
        auto picture = engine::Texture::LoadFromFile(file.string(), &error);
        EXPECT_TRUE(picture) << error;
        return picture;
    }
    // Where a HUD object stands in the picture.
    static Box Where(const engine::SceneObject& object) {
        const auto corners = object.GetComponent<engine::RectTransform>()->GetWorldCorners();
        return {static_cast<int>(corners[0].x), static_cast<int>(corners[0].y),
                static_cast<int>(corners[2].x), static_cast<int>(corners[2].y)};
    }
    static engine::SceneObject& HudObject(const std::string& path) {
        engine::Transform* t = hud()->transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t->gameObject();
    }

    engine::RenderSystem* render_ = nullptr;
    engine::SdlWindow* window_ = nullptr;
};

TEST_F(PanelPictures, TheFogTheComboTheMissionsAndTheWonPanelShowWhereTheyStand) {
    Boot();

    // Level 5's good run until the bike has ridden half a second into the fog bank's full fog.
    Play(5);
    Rider level5(LevelScript(5));
    ASSERT_TRUE(Ride(
        level5, [] { return engine::RenderSettings::fogEndDistance == 22.0f; }, 1500))
        << "the fog bank's fog never came";
    const int fogFrom = level5.Frame();
    Ride(
        level5, [&] { return level5.Frame() >= fogFrom + 30; }, 60);
    {
        auto picture = Picture("fog");
        ASSERT_TRUE(picture);
        // Above the controls and below the read-outs the view fades into the fog's pale grey, where the
        // ground meets the sky.
        const Look fog = LookAt(*picture, {0, 300, kWidth - 1, 460},
                                [](engine::Color32 c) { return Near(c, 209, 212, 217, 22); });
        EXPECT_GT(fog.Share(), 0.5f) << fog.matching << " of " << fog.pixels;
        const Look sky = LookAt(*picture, {0, 480, kWidth - 1, 640}, [](engine::Color32) { return true; });
        EXPECT_GE(sky.shades, 4u) << "a sky, not a flat clear colour";
    }
    hud()->OnMenuClicked(true);
    Frames(5);

    // Level 1: full gas, then a wheelie on the flat before the crate.
    Play(1);
    Rider level1(LevelScript(1));
    Ride(
        level1, [&] { return level1.Frame() >= 100; }, 200);
    level1.StartWheelie();
    TrickNotificationUI* counting = nullptr;
    int shownFor = 0;  // frames, so that the appear animation is over
    ASSERT_TRUE(Ride(
        level1,
        [&] {
            for (const auto& n : hud()->trickNotificationUI) {
                if (n->countingTrick && n->gameObject().activeInHierarchy()) counting = n.Get();
            }
            return counting != nullptr && ++shownFor > 20;
        },
        300))
        << "no combo on the notification";
    {
        ASSERT_TRUE(counting->countingTrick) << "the wheelie lasts";
        auto picture = Picture("combo");
        ASSERT_TRUE(picture);
        EXPECT_NE(counting->TrickText->text.find("m WHEELIE"), std::string::npos)
            << counting->TrickText->text;
        // The combo's pale yellow letters on the notification's dark band.
        const Look text = LookAt(*picture, Where(counting->gameObject()),
                                 [](engine::Color32 c) { return c.r > 200 && c.g > 190 && c.b < 170; });
        EXPECT_GT(text.matching, 300);
        EXPECT_GE(text.shades, 6u);
    }
    hud()->OnMenuClicked(true);
    Frames(5);

    // The second round of level 2: its missions with a wheelie among them, ridden before the crate.
    Play(1000002);
    Rider level2(LevelScript(2));
    Ride(
        level2, [&] { return level2.Frame() >= 100; }, 200);
    level2.StartWheelie();
    ASSERT_TRUE(Ride(
        level2, [] { return LevelController::Instance()->WheelieDistance() > 8.0f; }, 300));
    {
        auto picture = Picture("missions");
        ASSERT_TRUE(picture);
        engine::SceneObject& panel = HudObject("MissionsController/MissionsUI");
        ASSERT_TRUE(panel.activeInHierarchy());
        EXPECT_EQ(HudObject("MissionsController/MissionsUI/MissionRow1/MissionRow1Name")
                      .GetComponent<engine::Text>()
                      ->text,
                  "FrontFlip");
        // White letters and bars on the panel's dark card.
        const Look look =
            LookAt(*picture, Where(panel), [](engine::Color32 c) { return c.r > 200 && c.g > 200; });
        EXPECT_GT(look.matching, 500);
        const Look card =
            LookAt(*picture, Where(panel), [](engine::Color32 c) { return c.r < 60 && c.b < 90; });
        EXPECT_GT(card.Share(), 0.3f);
    }
    hud()->OnMenuClicked(true);
    Frames(5);

    // Level 1 to the goal with a wheelie on the way and a jump 19 m before the crate (where its good run
    // jumps): three stars, then the counters.
    Play(1);
    Rider won("");
    won.JumpAt({131.0f});
    Ride(
        won, [&] { return won.Frame() >= 100; }, 200);
    won.StartWheelie();
    ASSERT_TRUE(Ride(won, ComboLanded, 400)) << "the wheelie";
    won.StopBalancing();
    ASSERT_TRUE(Ride(
        won, [] { return LevelController::Instance()->GameState() == GameState::GameOver; }, 1200));
    ASSERT_EQ(LevelController::Instance()->GetStarsGot(), 3);
    Frames(60 * 5);
    {
        auto picture = Picture("won");
        ASSERT_TRUE(picture);
        // Each star's rectangle is mostly the gold of a revealed star.
        for (const char* star : {"Star1", "Star2", "Star3"}) {
            const Look gold =
                LookAt(*picture, Where(HudObject(std::string("GameWonUI/WonShake/WonStars/") + star)),
                       [](engine::Color32 c) { return c.r > 200 && c.g > 120 && c.b < 110; });
            EXPECT_GT(gold.Share(), 0.15f) << star;
        }
        const int points = hud()->GetGainedPointsDuringGame().back();
        EXPECT_EQ(HudObject("GameWonUI/WonShake/WonPoints/WonTotal")
                      .GetComponent<GameWonSinglePointsGained>()
                      ->TrickText->text,
                  "TOTAL : " + std::to_string(points) + " XP");
        const Look total = LookAt(*picture, Where(HudObject("GameWonUI/WonShake/WonPoints/WonTotal")),
                                  [](engine::Color32 c) { return c.g > 200 && c.r < 180; });
        EXPECT_GT(total.matching, 100) << "the total counter shows";
    }
}

}  // namespace
