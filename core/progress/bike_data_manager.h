#pragma once

#include "core/catalogues/bike_data.h"
#include "core/hooks/ad_hooks.h"
#include "engine/base/event.h"
#include "engine/scene/singleton.h"

#include <vector>

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

// The player's bikes: owned bikes (save store), the chosen bike (preferences), purchases and the
// rewarded-advertisement test drive.
class BikeDataManager {
public:
    static BikeDataManager* Instance() { return engine::Singleton<BikeDataManager>::Get(); }

    // A second manager logs "There are multiple bikedatamanagers!" and stays inert (IsActive false).
    BikeDataManager(::BikeDataStorageSO catalogue, BikeTestDriveUnlockAtLevel testDrives);
    BikeDataManager();  // with the shipped catalogues
    ~BikeDataManager();
    BikeDataManager(const BikeDataManager&) = delete;
    BikeDataManager& operator=(const BikeDataManager&) = delete;

    bool IsActive() const { return engine::Singleton<BikeDataManager>::Is(this); }

    // First frame: listens to the advertisement manager's rewarded events when there is one.
    void Start();

    // The test-drive bike during a test drive outside versus levels, else the chosen bike.
    Bike CurrentBike() const;
    bool IsBikeOpen(Bike bike) const;
    // Stores the choice only for an owned bike.
    void SetCurrentBike(Bike bike);
    void PurchaseBike(Bike bike, bool shouldEquip);
    const BikeDataSO* GetBikeDataForBike(Bike bike) const;
    std::vector<Bike> GetBikesInGame() const { return {Bike::Motocross, Bike::RoyalEnfield}; }
    // The owned bikes; a missing or null stored array counts as the default [Motocross].
    std::vector<int> OwnedBikes() const;

    // The garage model of bike id under parent: a new object named after the bike holding copies of the
    // parts its garage template lists, at their displaced positions; nullptr after an error line when the
    // template or its MenuBikeParts is missing.
    engine::SceneObject* SpawnBikeUnderTransform(engine::Transform& parent, int id);

    void TryToShowTestDriveAd(Bike bike);
    void OnRewardedAdWatched(RewardedAdPlacement placement);
    void OnRewardedAdFailed(RewardedAdPlacement placement);
    void EndTestDrive();
    void ToggleTestDriveBoolButKeepBike(bool toggle) { IsTestDriveOn_ = toggle; }
    Bike GetCurrentTestDriveBike() const { return _testDriveBike; }
    bool IsTestDriveOn() const { return IsTestDriveOn_; }
    void SetIsTestDriveOn(bool on) { IsTestDriveOn_ = on; }

    engine::Event<> OnTestDriveAdFailed;
    engine::Event<> OnTestDriveWatched;
    ::BikeDataStorageSO BikeDataStorageSO;
    BikeTestDriveUnlockAtLevel TestDrives;
    Bike _testDriveBike = Bike::Null;

private:
    bool IsTestDriveOn_ = false;
    // Joins the advertisement events of the manager installed now (it may come after this starts).
    void ListenToAds();
    engine::Subscription rewarded_, failed_;
    AdHooks* listenedAds_ = nullptr;
};
