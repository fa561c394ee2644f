/*
 * Opens the menu scene with known balances and lets tests read its widgets by object name. The
 * constructor registers the fake provider before any scene exists, and OpenGarage then creates the
 * bike manager, opens the menu and sets the balances. It must run before On, TextOf or ColorOf,
 * which search the opened scene. Requests made by the menu collect in the fake until a test calls
 * Watch, whose event carries the reward back.
 */
#pragma once

// The shipped menu scene with the bike manager and an advertisement provider the test controls.

#include <memory>
#include <vector>

#include "core/hooks/ad_hooks.h"
#include "core/progress/bike_data_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "tests/menus/menu_scene_fixture.h"

// Rewarded videos: ready or not, and every request remembered; the test decides when one is watched.
class FakeAds : public AdHooks {
public:
    bool available = true;
    std::vector<RewardedAdPlacement> requested;

    bool HasAdManager() const override { return true; }
    bool IsRewardedAdAvailable(RewardedAdPlacement) const override { return available; }
    // The request is recorded even when no video is ready, and that failure is reported at once.
    void TryToShowRewardedAd(RewardedAdPlacement placement) override {
        requested.push_back(placement);
        if (!available) OnRewardedAdFailed.Invoke(placement);
    }
    void Watch(RewardedAdPlacement placement) { OnRewardedAdRewarded.Invoke(placement); }
};

class GarageFixture : public MenuSceneFixture {
protected:
    GarageFixture() { AdHooks::Set(&ads); }
    // The engine goes first, while the bike manager and the provider still exist. Left to the base
    // class, it would outlive both.
    ~GarageFixture() override {
        engine.reset();
        bikes.reset();
        AdHooks::Remove(&ads);
    }

    void OpenGarage(int levels = 12, int coins = 0, int gems = 0) {
        engine::Preferences::SetInt("firstStart", 0);
        bikes = std::make_unique<BikeDataManager>();
        OpenMenu(MenuTestLevels(levels));
        bikes->Start();
        store->SetCoins(coins);
        store->SetGems(gems);
        // The balances were set after the menu opened, so its counters are refreshed explicitly.
        menu->UpdateResourcesUI();
        Frames(2);
    }
    // An unknown name fails the test instead of passing as hidden. An object under an inactive
    // parent counts as off.
    bool On(const char* name) {
        const engine::SceneObject* o = FindAny(name);
        EXPECT_NE(o, nullptr) << name;
        return o != nullptr && o->activeInHierarchy();
    }
    std::string TextOf(const char* name) {
        const engine::SceneObject* o = FindAny(name);
        const engine::Text* t = o != nullptr ? o->GetComponent<engine::Text>() : nullptr;
        EXPECT_NE(t, nullptr) << name;
        return t != nullptr ? t->text : std::string();
    }
    engine::Color ColorOf(const char* name) {
        const engine::SceneObject* o = FindAny(name);
        const engine::Text* t = o != nullptr ? o->GetComponent<engine::Text>() : nullptr;
        return t != nullptr ? t->color : engine::Color();
    }

    FakeAds ads;
    std::unique_ptr<BikeDataManager> bikes;
};
