// The README's pictures of the daily tournament, drawn through GL from the game: the tournament page, the
// bracket of eight filled, and the versus lobby with both riders and their bikes. Each must show its screen:
// the green of its button (Join, Continue, Start), and enough variety not to be a blank frame.
//
// With TB_TOURNAMENT_SHOTS=DIR the pictures are also written there (tournament-page.png, bracket.png,
// lobby.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "core/progress/level_data_manager.h"
#include "core/store/local_data_manager.h"
#include "core/store/player_prefs_helper.h"
#include "engine/app/preferences.h"
#include "engine/app/sdl_window.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/ui/ui_system.h"
#include "level/scene_controller.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "menus/tournament/game_mode_selection_screen.h"
#include "menus/tournament/pvp_ui.h"
#include "menus/tournament/tournament_screen_ui.h"
#include "online/ads/ad_consent.h"
#include "online/tournament/tournament_manager.h"
#include "tests/game/game_fixture.h"
#include "tests/game/hidden_gl_window.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

class TournamentPictures : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        TournamentManager::SetClockForTests(
            [] { return engine::DateTime(2024, 2, 1, 12, 0, 0, 0, engine::DateTimeKind::Local, 0); });
        PlayerPrefsHelper::SetIsFirstStart(false);
        PlayerPrefsHelper::SetPlayerName("Tester");
        PlayerPrefsHelper::SetHasSetName(true);
        engine::Preferences::SetInt(AdConsent::kAnswerKey, 1);
        std::ofstream(dataFolder / "simulated_ads.json") << R"({"consentRequired": false, "fillRate": 0})";
        const char* dir = std::getenv("TB_TOURNAMENT_SHOTS");
        shots_ = dir != nullptr ? std::filesystem::path(dir) : dataFolder / "shots";
        std::filesystem::create_directories(shots_);
    }
    void TearDown() override {
        TournamentManager::SetClockForTests({});
        GameFixture::TearDown();
    }
    void Boot() {
        StartGame();
        engine::SdlWindow* window = nullptr;
        ASSERT_NO_FATAL_FAILURE(AddHiddenGlWindow(*engine, kWidth, kHeight, render_, window));
        engine->GetSubsystem<engine::UISystem>()->submitOverlay = true;  // the screens are the point
    }
    // The next frame written as name.png; the share of its pixels in the buttons' green and its shades.
    void Picture(const std::string& name) {
        const std::filesystem::path file = shots_ / (name + ".png");
        render_->RequestScreenshot(file.string());
        Frames(1);
        ASSERT_TRUE(render_->lastScreenshotOk()) << name;
        std::string error;
        const auto picture = engine::Texture::LoadFromFile(file.string(), &error);
        ASSERT_TRUE(picture) << error;
        int green = 0;
        std::set<int> shades;
        const auto& pixels = picture->pixelData();
        for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
            const int r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
            shades.insert((r / 16) * 256 + (g / 16) * 16 + b / 16);
            if (std::abs(r - 51) < 16 && std::abs(g - 179) < 20 && std::abs(b - 77) < 20)
                ++green;  // (0.2, 0.7, 0.3)
        }
        EXPECT_GE(green, 8000) << name << ": its green button";
        EXPECT_GE(shades.size(), 60u) << name;
    }

    engine::RenderSystem* render_ = nullptr;
    std::filesystem::path shots_;
};

TEST_F(TournamentPictures, ThePageTheBracketAndTheLobby) {
    Boot();
    ASSERT_TRUE(RunUntil(
        [] {
            return MainMenuUI::Instance() != nullptr && LevelDataManager::Instance() != nullptr &&
                   SceneController::Instance()->IsStartUpDone();
        },
        900));
    LevelDataManager& levels = *LevelDataManager::Instance();
    for (const LevelData* level : levels.NormalLevels()) {
        if (level->OrderNumber <= 19) levels.SetStarsFromLevel(level->Index, 3);
    }
    levels.GetHighestOpenOrderNumber();
    ASSERT_TRUE(RunUntil(
        [] {
            return TournamentManager::Instance() != nullptr &&
                   TournamentManager::Instance()->IsTournamentAvailable();
        },
        600));
    LocalDataManager::Instance()->SetTournamentTickets(1);
    MainMenuUI& menu = *MainMenuUI::Instance();
    menu.SetMainMenuToGameModeSelectionScreen();
    Frames(60);  // the camera's blend
    Picture("tournament-page");

    menu.GameModeSelectionScreenScript->OnJoinTournamentPressed();
    TournamentScreenUI& bracket = *TournamentScreenUI::Instance();
    ASSERT_TRUE(RunUntil([&] { return bracket.AwaitingPlayers() == 0 && bracket.CurrentTrackData; }, 600));
    Frames(30);
    Picture("bracket");

    bracket.OnContinuePressed();
    Frames(90);
    ASSERT_EQ(menu.CurrentState(), MainMenuState::PvpScreen);
    Picture("lobby");
}

}  // namespace
