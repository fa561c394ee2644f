// The advertisement manager over the simulated provider: consent once, rewarded videos and their events
// on the main thread, the test panel, the interstitial gate and the pause.
#include <thread>

#include "engine/app/application.h"
#include "engine/app/preferences.h"
#include "engine/scene/time.h"
#include "online/ad_manager.h"
#include "online/ads/ad_consent.h"
#include "services/ads/simulated_ad_provider.h"
#include "tests/online/online_fixture.h"

namespace {

class AdManagerTest : public OnlineFixture {
protected:
    AdManager& MakeManager(const std::string& config) {
        WriteDataFile("simulated_ads.json", config);
        return engine::CreateObject("Ads").AddComponent<AdManager>();
    }
    // A manager whose provider is initialised and has a rewarded video ready.
    AdManager& ReadyManager(const std::string& extra = "") {
        AdManager& ads =
            MakeManager(R"({"consentRequired": false, "loadSeconds": 0.1, "showSeconds": 1.0)" + extra + "}");
        ads.AskConsentIfShould();
        EXPECT_TRUE(ads.IsInitialized());
        EXPECT_TRUE(RunUntil([&] { return ads.IsRewardedAdAvailable(RewardedAdPlacement::None); }, 60));
        return ads;
    }
};

TEST_F(AdManagerTest, ConsentIsAskedOnceAndTheProviderStartsOnlyOnceItIsAnswered) {
    AdManager& ads = MakeManager(R"({"loadSeconds": 0.1})");
    EXPECT_EQ(&AdHooks::Current(), &ads);
    EXPECT_FALSE(ads.IsRewardedAdAvailable(RewardedAdPlacement::None));
    ads.AskConsentIfShould();
    Frames(2);
    ASSERT_TRUE(ads.Consent().IsFormOpen());
    EXPECT_FALSE(ads.IsInitialized());
    ads.AskConsentIfShould();  // asked already in this run
    ads.Consent().AnswerForm(AdConsent::Answer::NotPersonalised);
    EXPECT_FALSE(ads.Consent().IsFormOpen());
    EXPECT_TRUE(ads.IsInitialized());
    EXPECT_EQ(engine::Preferences::GetInt(AdConsent::kAnswerKey), 2);
    EXPECT_TRUE(RunUntil([&] { return ads.IsRewardedAdAvailable(RewardedAdPlacement::SkipLevel); }, 30));

    NewRun();
    AdManager& again = MakeManager(R"({"loadSeconds": 0.1})");
    again.AskConsentIfShould();  // answered in an earlier run: no form, the provider starts at once
    EXPECT_TRUE(again.IsInitialized());
    Frames(3);
    EXPECT_FALSE(again.Consent().IsFormOpen());
}

TEST_F(AdManagerTest, AFailedConsentUpdateIsAskedAgain) {
    AdManager& ads = MakeManager(R"({"failConsentUpdates": 1})");
    ads.AskConsentIfShould();
    Frames(2);
    EXPECT_FALSE(ads.Consent().IsFormOpen());
    ads.AskConsentIfShould();
    Frames(2);
    EXPECT_TRUE(ads.Consent().IsFormOpen());
}

TEST_F(AdManagerTest, ARewardedVideoShowsTheTestPanelForItsTimeAndPaysTheAskedPlacementOnTheMainThread) {
    AdManager& ads = ReadyManager();
    std::vector<RewardedAdPlacement> rewarded;
    std::thread::id rewardThread;
    ads.OnRewardedAdRewarded.Subscribe([&](RewardedAdPlacement p) {
        rewarded.push_back(p);
        rewardThread = std::this_thread::get_id();
    });
    ads.TryToShowRewardedAd(RewardedAdPlacement::TestDrive);
    ASSERT_TRUE(RunUntil([&] { return ads.IsShowingAd(); }, 5));
    int shownFrames = 0;
    while (rewarded.empty() && shownFrames < 200) {
        Frames(1);
        shownFrames += ads.IsShowingAd() ? 1 : 0;
    }
    EXPECT_EQ(rewarded, std::vector<RewardedAdPlacement>{RewardedAdPlacement::TestDrive});
    EXPECT_EQ(rewardThread, std::this_thread::get_id());
    EXPECT_NEAR(shownFrames, 60, 3);  // one second of frames
    Frames(2);
    EXPECT_FALSE(ads.IsShowingAd());
}

// A failure reported by the provider's thread is raised in the manager's next frame, on the main thread;
// one that cannot even start is raised at once with the placement asked for.
TEST_F(AdManagerTest, FailuresReachTheGameOnTheMainThread) {
    AdManager& ads = ReadyManager(R"(, "failShows": 1, "rewardedCaps": {"skip_level": 0})");
    std::vector<RewardedAdPlacement> failed;
    std::thread::id failThread;
    ads.OnRewardedAdFailed.Subscribe([&](RewardedAdPlacement p) {
        failed.push_back(p);
        failThread = std::this_thread::get_id();
    });
    EXPECT_TRUE(ads.IsRewardedAdCapped(RewardedAdPlacement::SkipLevel));
    EXPECT_FALSE(ads.IsRewardedAdAvailable(RewardedAdPlacement::SkipLevel));
    EXPECT_TRUE(ads.IsRewardedAdAvailable(RewardedAdPlacement::None));  // capping is not asked for None
    ads.TryToShowRewardedAd(RewardedAdPlacement::SkipLevel);
    EXPECT_EQ(failed, std::vector<RewardedAdPlacement>{RewardedAdPlacement::SkipLevel});

    ads.TryToShowRewardedAd(RewardedAdPlacement::Ticket);  // the injected failure
    EXPECT_EQ(failed.size(), 1u);
    ASSERT_TRUE(RunUntil([&] { return failed.size() == 2; }, 10));
    EXPECT_EQ(failed.back(), RewardedAdPlacement::Ticket);
    EXPECT_EQ(failThread, std::this_thread::get_id());
}

TEST_F(AdManagerTest, InterstitialsKeepToTheirCapSpacingAndBuyers) {
    AdManager& ads = ReadyManager();
    ads.NumberOfInterstitialsPerSession = 2;
    ads.InterstitialFrequency = 2;
    // Nothing shown yet this run: at once, once one is loaded.
    ASSERT_TRUE(RunUntil(
        [&] {
            ads.TryToShowInterstitial();
            return ads.IsTryingToShowInterstitial.load();
        },
        30));
    ASSERT_TRUE(RunUntil([&] { return ads.IsShowingAd(); }, 5));
    EXPECT_TRUE(ads.IsTryingToShowInterstitial);
    ASSERT_TRUE(RunUntil([&] { return !ads.IsTryingToShowInterstitial; }, 90));  // closed after a second
    Frames(10);

    ads.TryToShowInterstitial();  // within 2 s of the last one
    Frames(3);
    EXPECT_FALSE(ads.IsShowingAd());
    Frames(60);
    ads.TryToShowInterstitial();
    ASSERT_TRUE(RunUntil([&] { return ads.IsShowingAd(); }, 10));
    ASSERT_TRUE(RunUntil([&] { return !ads.IsTryingToShowInterstitial; }, 90));
    Frames(180);
    ads.TryToShowInterstitial();  // the cap of 2
    Frames(3);
    EXPECT_FALSE(ads.IsShowingAd());

    ads.NumberOfInterstitialsPerSession = 10;
    store->SetIapBought(true);
    ads.TryToShowInterstitial();
    Frames(3);
    EXPECT_FALSE(ads.IsShowingAd());
}

TEST_F(AdManagerTest, ThePauseNoticeHoldsTheAdvertisement) {
    AdManager& ads = ReadyManager();
    ads.TryToShowRewardedAd(RewardedAdPlacement::SkipLevel);
    ASSERT_TRUE(RunUntil([&] { return ads.IsShowingAd(); }, 5));
    engine::Application::NotifyPause(true);
    Frames(120);
    EXPECT_TRUE(ads.IsShowingAd());
    engine::Application::NotifyPause(false);
    EXPECT_TRUE(RunUntil([&] { return !ads.IsShowingAd(); }, 90));
}

}  // namespace
