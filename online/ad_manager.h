#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "core/hooks/ad_hooks.h"
#include "engine/base/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

class AdConsent;
namespace services {
class SimulatedAdProvider;
}

// The one gate between the game and the advertisement provider (the simulated provider of services/ads,
// configured by "simulated_ads.json"). It asks for consent once, initialises the provider when consent
// allows, shows rewarded videos by placement and interstitials under a cap per run and a least spacing,
// and raises the outcome of a rewarded video as events on the main thread. While it exists it answers
// the game's advertisement hooks; a second manager destroys its own object.
//
// The provider reports from its worker thread; every report only sets an atomic flag, which the next
// Update turns into the event.
class AdManager : public engine::Behaviour, public AdHooks {
    REFLECT_ACCESS;

public:
    static constexpr const char* kInterstitialPlacement = "ad_bflevel";
    // The provider's placement of each RewardedAdPlacement; None uses the provider's default.
    static constexpr std::array<const char*, 5> RewardedPlacementNames = {"", "skip_level", "testdrive",
                                                                          "item_reward", "tournament_ticket"};

    // Null when the scene has none.
    static AdManager* Instance();

    AdManager();
    ~AdManager() override;

    // Authored.
    int NumberOfInterstitialsPerSession = 10;
    int InterstitialFrequency = 150;  // s of game clock

    // An interstitial was asked for and has not closed or failed yet.
    std::atomic<bool> IsTryingToShowInterstitial{false};

    bool IsInitialized() const { return IsInitialized_; }
    // The player bought something: no interstitials from then on.
    bool AreAdsRemoved() const;

    bool IsRewardedAdAvailable(RewardedAdPlacement placement) const override;
    bool IsRewardedAdCapped(RewardedAdPlacement placement) const;
    // Shows the placement's rewarded video when one is available; otherwise raises OnRewardedAdFailed at
    // once. The reward comes later through OnRewardedAdRewarded.
    void TryToShowRewardedAd(RewardedAdPlacement placement) override;
    void TryToShowInterstitial();
    bool IsTryingToShowInterstitialAd() const override { return IsTryingToShowInterstitial; }
    void AskConsentIfShould() override;
    void DoIronsourceInit();
    bool HasAdManager() const override { return true; }

    // The provider and the consent service (tests, the test panel).
    services::SimulatedAdProvider* Provider() { return provider_.get(); }
    AdConsent& Consent() { return *consent_; }
    // The test advertisement is on screen.
    bool IsShowingAd() const { return adPanel_.Get() != nullptr; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    class ProviderReports;

    bool ShouldShowInterstitialAd() const;
    void CheckUmp();
    void OnConsentInfoUpdated(const std::optional<std::string>& error);
    void RaiseQueuedReports();
    void UpdateAdPanel();

    bool isActiveManager_ = false;
    bool IsInitialized_ = false;
    float _lastTimeAdWasShown = 0.0f;
    int _numberOfInterstitialsShown = 0;
    int _numberOfRewardedAdsShown = 0;
    RewardedAdPlacement _currentPlacement = RewardedAdPlacement::None;
    bool hasChecked = false;
    bool hasConsentFailed = false;

    std::unique_ptr<ProviderReports> reports_;
    std::unique_ptr<services::SimulatedAdProvider> provider_;
    std::unique_ptr<AdConsent> consent_;
    engine::Ref<engine::SceneObject> adPanel_;
};
