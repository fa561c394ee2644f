#include "online/ad_manager.h"

#include "engine/scene/reflection.h"

namespace {
engine::Ref<AdManager>& InstanceSlot() {
    static engine::Ref<AdManager> instance;
    return instance;
}
}  // namespace

AdManager* AdManager::Instance() {
    return InstanceSlot().Get();
}

void AdManager::Awake() {
    InstanceSlot().Reset(this);
    AdHooks::Set(this);
}

void AdManager::OnDestroy() {
    if (InstanceSlot().Get() != this) return;
    InstanceSlot().Reset();
    if (&AdHooks::Current() == this) AdHooks::Set(nullptr);
}

bool AdManager::IsRewardedAdAvailable(RewardedAdPlacement /*placement*/) const {
    return false;  // no provider, so never initialised
}

void AdManager::TryToShowRewardedAd(RewardedAdPlacement placement) {
    if (!IsRewardedAdAvailable(placement)) OnRewardedAdFailed.Invoke(placement);
}

REFLECT(AdManager, FIELD(IsTryingToShowInterstitial), METHOD(AskConsentIfShould));
