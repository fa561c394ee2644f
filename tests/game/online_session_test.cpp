// The online services inside the whole game: a level skipped by a rewarded advertisement, a test drive
// earned by one, a gem pack bought in the store, and the settings window's switches, each in a scripted
// session of the headless game booted from the shipped scenes.
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "bike/sound/sound_controller.h"
#include "core/progress/bike_data_manager.h"
#include "core/progress/level_data_manager.h"
#include "core/store/local_data_manager.h"
#include "core/store/player_prefs_helper.h"
#include "engine/app/preferences.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "level/game_ui.h"
#include "level/level_controller.h"
#include "level/scene_controller.h"
#include "menus/levelmap/level_selection_ui.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "online/ad_manager.h"
#include "online/ads/ad_consent.h"
#include "online/analytics_sink.h"
#include "online/purchases/iap_manager.h"
#include "tests/game/game_fixture.h"

namespace {

// Upper limit, in frames, for the waits on a scene or level to load. The game steps 60 frames per
// simulated second, so 600 frames allow ten seconds, and a load that hangs fails the test instead
// of blocking it.
constexpr int kLoadFrames = 600;

// A returning player who won level 1 and answered the consent form in an earlier run; advertisements
// load in a fifth of a second and last one second.
class OnlineSession : public GameFixture {
protected:
    // The base set-up comes first because it provides the data folder written to below. The
    // preferences and the advertisement timings must be in place before StartGame, so that the
    // game boots as this returning player.
    void SetUp() override {
        GameFixture::SetUp();
        PlayerPrefsHelper::SetIsFirstStart(false);
        engine::Preferences::SetInt(AdConsent::kAnswerKey, 1);
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before the game starts.
        std::ofstream(dataFolder / "simulated_ads.json") << R"({"loadSeconds": 0.2, "showSeconds": 1.0})";
    }
    // A failed ASSERT in here leaves only this helper, not the test that called it. The stars are
    // set after the wait because LevelDataManager has no instance until the game has booted.
    void StartAtTheMenu() {
        StartGame();
        ASSERT_TRUE(RunUntil(
            [] { return MainMenuUI::Instance() != nullptr && LevelDataManager::Instance() != nullptr; },
            kLoadFrames));
        LevelDataManager::Instance()->SetStarsFromLevel(1, 3);
        LevelDataManager::Instance()->GetHighestOpenOrderNumber();
        ASSERT_NE(AdManager::Instance(), nullptr);
        // Loading takes 0.2 s, about 12 frames, so 120 leaves ample room. Tests can then ask for
        // an advertisement at once.
        ASSERT_TRUE(RunUntil(
            [] { return AdManager::Instance()->IsRewardedAdAvailable(RewardedAdPlacement::None); }, 120));
    }
    // Frames until the advertisement has come and gone; how many it was on screen for.
    int WatchAd() {
        // The result of the first wait is ignored on purpose: if nothing appears within 10 frames
        // the loop is skipped and 0 is returned, which fails the caller's check on the length. The
        // cap of 300 ends the loop if an advertisement never closes.
        int shown = 0;
        RunUntil([&] { return AdManager::Instance()->IsShowingAd(); }, 10);
        while (AdManager::Instance()->IsShowingAd() && shown < 300) {
            Frames(1);
            ++shown;
        }
        return shown;
    }
    // Calls the button's handler directly, without pointer input, and steps no frames, so callers
    // run Frames themselves where a change needs time to show.
    static void Press(const char* path) {
        engine::SceneObject* object = engine::Find(path);
        ASSERT_NE(object, nullptr) << path;
        object->GetComponent<engine::Button>()->Press();
    }
};

TEST_F(OnlineSession, ARewardedAdvertisementSkipsTheLevel) {
    StartAtTheMenu();
    LevelDataManager& levels = *LevelDataManager::Instance();
    const int next = levels.GetNextMainLevelIndexFromIndex(2, LevelSelectFilter::NoFilter);
    // The level must start out locked, or finding it open at the end would prove nothing about the
    // skip.
    ASSERT_TRUE(levels.IsLevelLocked(next));
    MainMenuUI::Instance()->StartLevel(2);
    ASSERT_TRUE(RunUntil(LevelReady, kLoadFrames));
    ASSERT_TRUE(AdManager::Instance()->IsRewardedAdAvailable(RewardedAdPlacement::SkipLevel));

    GameUI::Instance()->OnLevelSkipLevelAccepted();  // the skip offer's confirmation
    // One second on screen at 60 frames per second gives 60; the tolerance of 3 absorbs the frames
    // at either end.
    EXPECT_NEAR(WatchAd(), 60, 3);
    ASSERT_TRUE(RunUntil([] { return GameUI::Instance()->State() == GameUIState::InMenu; }, 10));
    EXPECT_FALSE(levels.IsLevelLocked(next));
    EXPECT_EQ(MainMenuUI::Instance()->LevelSelection.Get()->indexOfSelectedButton, next);
    bool reported = false;
    // An event without a "parameter" field yields the empty string and so doesn't match; one
    // matching event anywhere in the log is enough.
    for (const nlohmann::json& e : AnalyticsSink::ReadEvents())
        reported = reported || e.value("parameter", "") == "level_skipped";
    EXPECT_TRUE(reported);
}

TEST_F(OnlineSession, ARewardedAdvertisementGivesATestDrive) {
    StartAtTheMenu();
    BikeDataManager& bikes = *BikeDataManager::Instance();
    ASSERT_FALSE(bikes.IsBikeOpen(Bike::Trial));
    int watched = 0;
    // Counts calls instead of setting a flag, so a reward delivered twice would fail the check for
    // exactly 1.
    bikes.OnTestDriveWatched.Subscribe([&] { ++watched; });
    bikes.TryToShowTestDriveAd(Bike::Trial);
    EXPECT_NEAR(WatchAd(), 60, 3);
    Frames(2);
    EXPECT_EQ(watched, 1);
    EXPECT_TRUE(bikes.IsTestDriveOn());
    EXPECT_EQ(bikes.CurrentBike(), Bike::Trial);
    EXPECT_EQ(MainMenuUI::Instance()->CurrentState(), MainMenuState::Levels);

    MainMenuUI::Instance()->StartLevel(1);
    ASSERT_TRUE(RunUntil(LevelReady, kLoadFrames));
    GameUI::Instance()->OnMenuClicked(false);  // back from the drive: the test drive is over
    EXPECT_FALSE(bikes.IsTestDriveOn());
    EXPECT_EQ(bikes.CurrentBike(), Bike::Motocross);
}

TEST_F(OnlineSession, AGemPackIsBoughtAndAdvertisementsStop) {
    StartAtTheMenu();
    IapManager* iap = IapManager::Instance();
    ASSERT_NE(iap, nullptr);
    ASSERT_TRUE(iap->IsInitialized());
    EXPECT_EQ(iap->GetGemOfferWithGems(250)->LocalizedPrice, "2,99 €");
    // The purchase is measured against the balance beforehand, so the test doesn't depend on how
    // many gems a player starts with.
    const int before = LocalDataManager::Instance()->Gems();
    iap->BuyGems(250);
    Frames(3);
    EXPECT_EQ(LocalDataManager::Instance()->Gems(), before + 250);
    EXPECT_TRUE(AdManager::Instance()->AreAdsRemoved());
    // Asks for an advertisement after the purchase and allows 10 frames, the same time WatchAd
    // gives one to appear, before concluding that none is coming.
    AdManager::Instance()->TryToShowInterstitial();
    Frames(10);
    EXPECT_FALSE(AdManager::Instance()->IsShowingAd());
}

TEST_F(OnlineSession, TheSettingsSwitchesAreKeptForTheNextStart) {
    StartAtTheMenu();
    Press("MainMenu/SettingsButton");
    Frames(1);
    engine::SceneObject* window = engine::Find("MainMenu/SettingsMenu");
    ASSERT_TRUE(window != nullptr && window->activeInHierarchy());
    const char* panel = "MainMenu/SettingsMenu/SettingsPanel/";
    // Establishes the starting value: from "Low", the single press below must switch shadows on,
    // which is checked after the restart.
    EXPECT_EQ(engine::Find((std::string(panel) + "SettingsGraphicsButton/SettingsGraphicsValue").c_str())
                  ->GetComponent<engine::Text>()
                  ->text,
              "Low");
    Press((std::string(panel) + "SettingsGraphicsButton").c_str());
    Press((std::string(panel) + "SoundToggle").c_str());
    Press((std::string(panel) + "MusicToggle").c_str());
    Press((std::string(panel) + "SettingsCloseButton").c_str());
    Frames(1);
    EXPECT_FALSE(window->activeSelf());
    EXPECT_EQ(MainMenuUI::Instance()->CurrentState(), MainMenuState::CustomizeBike);

    // The running game is destroyed first, so the checks below use only static functions that read
    // the preferences; objects such as the window can't be used from here on.
    engine.reset();
    engine::Preferences::UseFile(dataFolder / "prefs.json");  // read back from the file
    EXPECT_TRUE(PlayerPrefsHelper::UseShadows());
    EXPECT_TRUE(SoundController::GetSoundFxIsMutedFromPlayerPrefs());
    EXPECT_TRUE(SoundController::GetMusicIsMutedFromPlayerPrefs());
}

}  // namespace
