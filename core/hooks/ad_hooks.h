#pragma once

#include "core/helpers/hook_slot.h"
#include "engine/base/event.h"

// Rewarded advertisement placements.
enum class RewardedAdPlacement { None = 0, SkipLevel = 1, TestDrive = 2, UnlockItem = 3, Ticket = 4 };

// What the core managers ask of the advertisement manager (AdManager.Instance). The inert default stands in
// until the online services exist: there is no manager, so nothing subscribes and no advertisement shows.
class AdHooks : public HookSlot<AdHooks> {
public:
    virtual ~AdHooks() = default;

    virtual bool HasAdManager() const { return false; }
    // On failure the manager raises OnRewardedAdFailed at once.
    virtual void TryToShowRewardedAd(RewardedAdPlacement placement) { OnRewardedAdFailed.Invoke(placement); }

    engine::Event<RewardedAdPlacement> OnRewardedAdRewarded;
    engine::Event<RewardedAdPlacement> OnRewardedAdFailed;
};
