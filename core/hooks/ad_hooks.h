#pragma once

#include "core/helpers/hook_slot.h"
#include "engine/base/event.h"

// Rewarded advertisement placements.
enum class RewardedAdPlacement { None = 0, SkipLevel = 1, TestDrive = 2, UnlockItem = 3, Ticket = 4 };

// What the game asks of the advertisement manager (AdManager.Instance): the core managers' rewarded
// shows, and the level runtime's skip offer, interstitial wait and consent request. The inert default
// stands in until the online services exist: there is no manager, so nothing subscribes, no
// advertisement is available and none shows.
class AdHooks : public HookSlot<AdHooks> {
public:
    virtual ~AdHooks() = default;

    virtual bool HasAdManager() const { return false; }
    // On failure the manager raises OnRewardedAdFailed at once.
    virtual void TryToShowRewardedAd(RewardedAdPlacement placement) { OnRewardedAdFailed.Invoke(placement); }
    virtual bool IsRewardedAdAvailable(RewardedAdPlacement /*placement*/) const { return false; }
    // An interstitial was asked to show and has not closed or failed yet (a level load waits for it).
    virtual bool IsTryingToShowInterstitialAd() const { return false; }
    // Runs the advertisement consent request when it is due.
    virtual void AskConsentIfShould() {}

    engine::Event<RewardedAdPlacement> OnRewardedAdRewarded;
    engine::Event<RewardedAdPlacement> OnRewardedAdFailed;
    // Raised in the manager's frame after rewarded-video availability changed.
    engine::Event<> OnRewardedAvailabilityChanged;
};
