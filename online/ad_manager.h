#pragma once

#include "core/hooks/ad_hooks.h"
#include "engine/base/event.h"
#include "engine/scene/behaviour.h"

// The advertisement manager. No advertisement provider is built in: no interstitial is ever shown, the
// consent request has nothing to ask and no rewarded video is available, so every rewarded show fails at
// once. While it exists it answers the game's advertisement hooks.
class AdManager : public engine::Behaviour, public AdHooks {
public:
    // Null when the scene has none.
    static AdManager* Instance();

    bool IsTryingToShowInterstitial = false;

    void AskConsentIfShould() override {}
    bool IsRewardedAdAvailable(RewardedAdPlacement placement) const override;
    bool IsTryingToShowInterstitialAd() const override { return IsTryingToShowInterstitial; }
    // Raises OnRewardedAdFailed(placement) at once when no video is available (always, here).
    void TryToShowRewardedAd(RewardedAdPlacement placement) override;

    bool HasAdManager() const override { return true; }

protected:
    void Awake() override;
    void OnDestroy() override;
};
