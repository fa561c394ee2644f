#include "online/ad_manager.h"

#include "engine/scene/reflection.h"
#include "engine/scene/singleton.h"

AdManager* AdManager::Instance() {
    return engine::Singleton<AdManager>::Get();
}

void AdManager::Awake() {
    engine::Singleton<AdManager>::Set(this);
    AdHooks::Set(this);
}

void AdManager::OnDestroy() {
    if (!engine::Singleton<AdManager>::Is(this)) return;
    engine::Singleton<AdManager>::Set(nullptr);
    AdHooks::Remove(this);
}

bool AdManager::IsRewardedAdAvailable(RewardedAdPlacement /*placement*/) const {
    return false;  // no provider, so never initialised
}

void AdManager::TryToShowRewardedAd(RewardedAdPlacement placement) {
    if (!IsRewardedAdAvailable(placement)) OnRewardedAdFailed.Invoke(placement);
}

REFLECT(AdManager, FIELD(IsTryingToShowInterstitial), METHOD(AskConsentIfShould));
