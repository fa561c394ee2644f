/*
 * Controls when advertisements may be requested and shown, and passes the provider's outcomes on
 * to the game. Awake must run first, as it creates the listener, the provider and the consent
 * service. AskConsentIfShould then leads through the consent update and, if needed, the form to
 * DoIronsourceInit; before that, rewarded requests fail and interstitial requests do nothing. Each
 * Update polls consent, advances the provider, raises the queued reports and redraws the test
 * panel, in that order. The counters and the time of the last advertisement are shared by both
 * kinds, so a rewarded video also delays the next interstitial.
 */
#include "online/ad_manager.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/progress/level_data_manager.h"
#include "core/store/local_data_manager.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/singleton.h"
#include "engine/scene/time.h"
#include "engine/ui/text.h"
#include "level/scene_controller.h"
#include "online/ads/ad_consent.h"
#include "online/ads/ad_overlay.h"
#include "online/services/online_services.h"
#include "services/ads/simulated_ad_provider.h"
#include "services/service_settings.h"

// What the provider reports, from its worker thread: flags only, turned into events by the next Update.
class AdManager::ProviderReports : public services::AdProviderListener {
public:
    explicit ProviderReports(AdManager& manager) : manager_(manager) {}

    void OnRewardedVideoAvailabilityChanged(bool /*available*/) override {
        // A change nobody listens to at that moment is dropped.
        if (hasAvailabilityListener.load()) availabilityChanged.store(true);
    }
    // The reported placement is ignored; the event carries the one TryToShowRewardedAd stored.
    void OnRewardedVideoAdRewarded(const std::string& /*placement*/) override { rewarded.store(true); }
    void OnRewardedVideoAdShowFailed(int /*code*/, const std::string& /*description*/) override {
        showFailed.store(true);
    }
    void OnInterstitialAdLoadFailed(int code, const std::string& description) override {
        engine::Log::Error("InterstitialAdLoadFailedEvent, code: " + std::to_string(code) +
                           ", description : " + description);
    }
    // Interstitial state goes straight into the manager's atomic with no event behind it, so
    // readers see it without waiting for the next Update.
    void OnInterstitialAdShowSucceeded() override { manager_.IsTryingToShowInterstitial.store(true); }
    void OnInterstitialAdShowFailed(int code, const std::string& description) override {
        manager_.IsTryingToShowInterstitial.store(false);
        engine::Log::Error("InterstitialAdShowFailedEvent, code: " + std::to_string(code) +
                           ", description : " + description);
    }
    void OnInterstitialAdClosed() override {
        manager_.IsTryingToShowInterstitial.store(false);
        // Loads the next interstitial as soon as one closes, so that a later request can find it
        // ready.
        if (services::SimulatedAdProvider* provider = manager_.provider_.get()) provider->LoadInterstitial();
    }

    // This flag runs the other way: Update writes it and the provider's reports read it. The three
    // below are set by reports and cleared by Update.
    std::atomic<bool> hasAvailabilityListener{false};
    std::atomic<bool> availabilityChanged{false};
    std::atomic<bool> rewarded{false};
    std::atomic<bool> showFailed{false};

private:
    AdManager& manager_;
};

namespace {

// Uses the enum value as an index, so the order of RewardedPlacementNames must match the enum.
// Value 1 gives "skip_level"; a value of 5 or more gives the empty name, the same as None.
const char* PlacementName(RewardedAdPlacement placement) {
    const auto index = static_cast<std::size_t>(placement);
    return index < AdManager::RewardedPlacementNames.size() ? AdManager::RewardedPlacementNames[index] : "";
}

}  // namespace

AdManager* AdManager::Instance() {
    return engine::Singleton<AdManager>::Get();
}

// Constructor and destructor are defined here because the header only forward-declares the types
// held by unique_ptr, and destroying them needs the full definitions.
AdManager::AdManager() = default;
AdManager::~AdManager() = default;

void AdManager::Awake() {
    // A duplicate leaves before isActiveManager_ is set, so its Update and OnDestroy do nothing
    // and the first manager's singleton and hooks stay in place.
    if (!engine::Singleton<AdManager>::Claim(this)) {
        engine::Destroy(gameObject());
        return;
    }
    isActiveManager_ = true;
    engine::DontDestroyOnLoad(gameObject());
    const services::SimulatedAdConfig config =
        services::SimulatedAdConfig::Load(OnlineServices::SettingsFolders());
    // Created before the provider, which is given a plain pointer to it.
    reports_ = std::make_unique<ProviderReports>(*this);
    provider_ = std::make_unique<services::SimulatedAdProvider>(config);
    provider_->SetListener(reports_.get());
    consent_ = std::make_unique<AdConsent>(config.consentRequired, config.failConsentUpdates);
    // Registered last, so a hook call finds the provider and consent service already built.
    AdHooks::Set(this);
}

void AdManager::OnDestroy() {
    if (!isActiveManager_) return;
    isActiveManager_ = false;
    engine::Singleton<AdManager>::Release(this);
    AdHooks::Remove(this);
    // The provider's worker stops before its listener goes.
    provider_.reset();
    consent_.reset();
    if (engine::SceneObject* panel = adPanel_.Get()) engine::Destroy(*panel);
}

bool AdManager::AreAdsRemoved() const {
    const LocalDataManager* store = LocalDataManager::Instance();
    // Without a store the answer is false, so interstitials stay allowed.
    return store != nullptr && store->IapBought();
}

bool AdManager::IsRewardedAdAvailable(RewardedAdPlacement placement) const {
    if (!IsInitialized_ || provider_ == nullptr || !provider_->IsRewardedVideoAvailable()) return false;
    // None asks only whether any rewarded video is available; named placements must also be below
    // their own cap.
    if (placement == RewardedAdPlacement::None) return true;
    return !provider_->IsRewardedVideoPlacementCapped(PlacementName(placement));
}

bool AdManager::IsRewardedAdCapped(RewardedAdPlacement placement) const {
    // False also covers "not initialised yet", so it does not mean that a video can be shown;
    // IsRewardedAdAvailable answers that.
    if (placement == RewardedAdPlacement::None || !IsInitialized_ || provider_ == nullptr) return false;
    return provider_->IsRewardedVideoPlacementCapped(PlacementName(placement));
}

void AdManager::TryToShowRewardedAd(RewardedAdPlacement placement) {
    if (IsInitialized_ && IsRewardedAdAvailable(placement)) {
        // A count above zero ends the exemption from the spacing rule in ShouldShowInterstitialAd.
        ++_numberOfRewardedAdsShown;
        // Stored before the show starts, since RaiseQueuedReports hands it to the reward and
        // failure events.
        _currentPlacement = placement;
        provider_->ShowRewardedVideo(PlacementName(placement));
        return;
    }
    OnRewardedAdFailed.Invoke(placement);
}

bool AdManager::ShouldShowInterstitialAd() const {
    if (!IsInitialized_) return false;
    if (const SceneController* scenes = SceneController::Instance();
        scenes != nullptr && scenes->IsFirstSession()) {
        LevelDataManager* levels = LevelDataManager::Instance();
        // In the first session three completed levels are still too few and the fourth opens the
        // gate. Without a level manager the answer is no; without a scene controller this rule is
        // skipped.
        if (levels == nullptr || levels->GetAmountOfLevelsCompleted() < 4) return false;
    }
    if (AreAdsRemoved()) return false;
    if (_numberOfInterstitialsShown >= NumberOfInterstitialsPerSession) return false;
    // The first advertisement of a run needs no spacing, whether or not InterstitialFrequency
    // seconds have passed since the start.
    if (_numberOfInterstitialsShown == 0 && _numberOfRewardedAdsShown == 0) return true;
    // With a spacing of 150 and the last advertisement at 200 s, a request at 350 s is still
    // refused; anything later passes.
    return engine::Time::time() - _lastTimeAdWasShown > static_cast<float>(InterstitialFrequency);
}

void AdManager::TryToShowInterstitial() {
    if (!IsInitialized_ || !ShouldShowInterstitialAd()) return;
    // When none is loaded, this call only starts loading. Nothing is counted, and a later call has
    // to ask again.
    if (!provider_->IsInterstitialReady()) {
        provider_->LoadInterstitial();
        return;
    }
    provider_->ShowInterstitial(kInterstitialPlacement);
    IsTryingToShowInterstitial = true;
    // Cap and spacing count the request, not the outcome: a show that fails afterwards still uses
    // up one of NumberOfInterstitialsPerSession.
    ++_numberOfInterstitialsShown;
    _lastTimeAdWasShown = engine::Time::time();
}

void AdManager::AskConsentIfShould() {
    if (consent_ == nullptr) return;
    // The first call checks in any case. Later calls repeat the check only after a failure, and
    // only while advertisements still may not be requested.
    if (!hasChecked || (hasConsentFailed && !consent_->CanRequestAds())) CheckUmp();
}

void AdManager::CheckUmp() {
    engine::Log::Info("Ads: checking consent");
    hasConsentFailed = false;
    hasChecked = true;
    // The callback runs from consent_->Poll in a later step, not inside this call. Capturing this
    // is sound because the manager owns consent_ and drops it in OnDestroy.
    consent_->RequestConsentInfoUpdate(
        [this](const std::optional<std::string>& error) { OnConsentInfoUpdated(error); });
    // Consent given in an earlier run: no need to wait for the update.
    if (consent_->CanRequestAds()) DoIronsourceInit();
}

void AdManager::OnConsentInfoUpdated(const std::optional<std::string>& error) {
    engine::Log::Info("Ads: consent information updated");
    if (error) {
        engine::Log::Info("Ads: consent information failed");
        engine::Log::Error(*error);
        // Lets the next AskConsentIfShould try again; nothing retries by itself.
        hasConsentFailed = true;
        return;
    }
    // When no form is required the callback runs inside this call, so initialisation can happen
    // before it returns.
    consent_->LoadAndShowConsentFormIfRequired(transform(),
                                               [this](const std::optional<std::string>& formError) {
                                                   if (formError) {
                                                       engine::Log::Error(*formError);
                                                       hasConsentFailed = true;
                                                       return;
                                                   }
                                                   if (consent_->CanRequestAds()) {
                                                       hasConsentFailed = false;
                                                       DoIronsourceInit();
                                                   }
                                               });
}

void AdManager::DoIronsourceInit() {
    // Both the stored answer in CheckUmp and the later form callback can lead here in one run; the
    // flag lets only the first start the provider.
    if (IsInitialized_ || provider_ == nullptr) return;
    IsInitialized_ = true;
    provider_->Init(services::ServiceSettings::Load(OnlineServices::SettingsFolders()).adAppKey);
    provider_->LoadInterstitial();
}

void AdManager::Update() {
    if (!isActiveManager_) return;
    // Refreshed once per frame, so a newly added listener counts from the following Update on.
    reports_->hasAvailabilityListener = !OnRewardedAvailabilityChanged.Empty();
    // Comes before Advance: the consent callback may initialise the provider, which then advances
    // in the same frame.
    consent_->Poll();
    provider_->Advance(engine::Time::unscaledDeltaTime());
    // The reports due by now arrive in this frame, so a scripted run plays the same on any machine.
    provider_->WaitUntilIdle(std::chrono::milliseconds(50));
    RaiseQueuedReports();
    UpdateAdPanel();
}

void AdManager::RaiseQueuedReports() {
    // Several reports between two frames are raised once.
    if (reports_->rewarded.exchange(false)) {
        // The reward restarts the interstitial spacing: one at 300 s with a spacing of 150 blocks
        // interstitials up to and including 450 s.
        _lastTimeAdWasShown = engine::Time::time();
        ++_numberOfRewardedAdsShown;
        OnRewardedAdRewarded.Invoke(_currentPlacement);
    }
    if (reports_->showFailed.exchange(false)) OnRewardedAdFailed.Invoke(_currentPlacement);
    if (reports_->availabilityChanged.exchange(false)) OnRewardedAvailabilityChanged.Invoke();
}

// Follows the provider's current show instead of its reports: the panel is built when a show is
// first seen, updated while it lasts and destroyed once none is left.
void AdManager::UpdateAdPanel() {
    const auto showing = provider_->CurrentShow();
    engine::SceneObject* panel = adPanel_.Get();
    if (!showing) {
        if (panel != nullptr) engine::Destroy(*panel);
        adPanel_ = {};
        return;
    }
    if (panel == nullptr) {
        panel =
            &ad_overlay::MakeCanvas(transform(), "TestAdvertisement", engine::Color(0.1f, 0.1f, 0.1f, 1.0f));
        ad_overlay::AddLabel(*panel, "TestAdTitle", "TEST ADVERTISEMENT", 56, {0.0f, 120.0f},
                             {1000.0f, 90.0f});
        ad_overlay::AddLabel(
            *panel, "TestAdKind",
            std::string(showing->rewarded ? "Rewarded video" : "Interstitial") + " - " + showing->placement,
            30, {0.0f, 30.0f}, {1000.0f, 50.0f});
        // Starts empty; the code below finds it by this name in every frame and fills in the time,
        // so both names must match.
        ad_overlay::AddLabel(*panel, "TestAdCountdown", "", 40, {0.0f, -80.0f}, {600.0f, 60.0f});
        adPanel_ = engine::Ref<engine::SceneObject>(panel);
    }
    if (engine::Transform* countdown = panel->transform().Find("TestAdCountdown")) {
        // Rounded up, so 4.2 s left reads "5 s" and "0 s" appears only when no time remains.
        if (auto* text = countdown->gameObject().GetComponent<engine::Text>())
            text->text = std::to_string(static_cast<int>(std::ceil(showing->secondsLeft))) + " s";
    }
}

void AdManager::OnApplicationPause(bool paused) {
    // Pauses before initialisation are not passed on.
    if (IsInitialized_ && provider_ != nullptr) provider_->OnApplicationPause(paused);
}

REFLECT(AdManager, FIELD(NumberOfInterstitialsPerSession), FIELD(InterstitialFrequency),
        METHOD(AskConsentIfShould), METHOD(TryToShowInterstitial));
