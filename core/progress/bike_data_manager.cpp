/*
 * Decides which bike is ridden, records purchases and runs the rewarded test drive. Owned bikes
 * are read from the save store on each query and the chosen bike from the preferences, while the
 * test-drive state lives in this object. TryToShowTestDriveAd remembers a bike and asks for an
 * advertisement; the answer arrives through the events ListenToAds joined, and either switches the
 * drive on or forgets the bike. EndTestDrive goes back to the chosen bike. Garage models are built
 * separately, from templates.
 */
#include "core/progress/bike_data_manager.h"

#include "core/catalogues/menu_bike_parts.h"
#include "core/hooks/level_hooks.h"
#include "core/hooks/main_menu_hooks.h"
#include "core/store/local_data_manager.h"
#include "core/store/player_prefs_helper.h"
#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/template.h"
#include "engine/scene/transform.h"

#include <algorithm>

BikeDataManager::BikeDataManager(::BikeDataStorageSO catalogue, BikeTestDriveUnlockAtLevel testDrives)
    : BikeDataStorageSO(std::move(catalogue)), TestDrives(std::move(testDrives)) {
    // Both catalogues are already stored at this point, so lookups work in a spare manager too.
    if (!engine::Singleton<BikeDataManager>::Claim(this)) {
        engine::Log::Error("There are multiple bikedatamanagers!");
        return;
    }
}

BikeDataManager::BikeDataManager()
    : BikeDataManager(BikeDataStorageSO::Load(), BikeTestDriveUnlockAtLevel::Load()) {}

BikeDataManager::~BikeDataManager() {
    // A spare manager has no subscriptions to undo, since ListenToAds is called only when IsActive
    // holds.
    if (!engine::Singleton<BikeDataManager>::Is(this)) return;
    engine::Singleton<BikeDataManager>::Set(nullptr);
    // The hooks object may have been replaced since, so the pointer is checked with IsInstalled
    // before it is followed.
    if (listenedAds_ != nullptr && AdHooks::IsInstalled(listenedAds_)) {
        listenedAds_->OnRewardedAdRewarded.Unsubscribe(rewarded_);
        listenedAds_->OnRewardedAdFailed.Unsubscribe(failed_);
    }
}

void BikeDataManager::Start() {
    if (IsActive()) ListenToAds();
}

void BikeDataManager::ListenToAds() {
    AdHooks& ads = AdHooks::Current();
    // A repeated call with the same hooks object does nothing, so each event has one handler and a
    // watched advertisement counts once.
    if (!ads.HasAdManager() || &ads == listenedAds_) return;
    if (listenedAds_ != nullptr && AdHooks::IsInstalled(listenedAds_)) {
        listenedAds_->OnRewardedAdRewarded.Unsubscribe(rewarded_);
        listenedAds_->OnRewardedAdFailed.Unsubscribe(failed_);
    }
    listenedAds_ = &ads;
    rewarded_ = ads.OnRewardedAdRewarded.Subscribe([this](RewardedAdPlacement p) { OnRewardedAdWatched(p); });
    failed_ = ads.OnRewardedAdFailed.Subscribe([this](RewardedAdPlacement p) { OnRewardedAdFailed(p); });
}

Bike BikeDataManager::CurrentBike() const {
    // A versus level changes only the answer, not the flag, so the test drive carries on
    // afterwards.
    if (IsTestDriveOn_ && !LevelHooks::Current().IsVersusLevel()) return _testDriveBike;
    return PlayerPrefsHelper::CurrentBike();
}

std::vector<int> BikeDataManager::OwnedBikes() const {
    const LocalDataManager* store = LocalDataManager::Instance();
    std::optional<std::vector<int>> owned = store ? store->PlayerBikes() : std::nullopt;
    // Only an absent list gives the default. A stored empty list is returned as it is, and then no
    // bike is open, Motocross included.
    if (!owned) return {static_cast<int>(Bike::Motocross)};
    return *owned;
}

bool BikeDataManager::IsBikeOpen(Bike bike) const {
    const std::vector<int> owned = OwnedBikes();
    return std::find(owned.begin(), owned.end(), static_cast<int>(bike)) != owned.end();
}

void BikeDataManager::SetCurrentBike(Bike bike) {
    if (IsBikeOpen(bike)) PlayerPrefsHelper::SetCurrentBike(bike);
}

// Takes no payment itself. The default bike is written along with the first purchase: with nothing
// stored, buying another bike stores Motocross and that bike.
void BikeDataManager::PurchaseBike(Bike bike, bool shouldEquip) {
    std::vector<int> owned = OwnedBikes();
    if (std::find(owned.begin(), owned.end(), static_cast<int>(bike)) != owned.end()) {
        engine::Log::Error("Bike already owned! " + std::string(BikeName(bike)));
        return;
    }
    owned.push_back(static_cast<int>(bike));
    // Stored before the menu is told, so that equipping the bike through SetCurrentBike finds it
    // owned.
    if (LocalDataManager* store = LocalDataManager::Instance()) store->SetPlayerBikes(owned);
    MainMenuHooks& menu = MainMenuHooks::Current();
    if (!menu.HasMainMenu()) return;
    if (shouldEquip) menu.EquipCurrentBike(false);
    menu.SetTestDriveButton();
}

const BikeDataSO* BikeDataManager::GetBikeDataForBike(Bike bike) const {
    return BikeDataStorageSO.GetBikeDataForId(static_cast<int>(bike));
}

void BikeDataManager::TryToShowTestDriveAd(Bike bike) {
    // The advertisement manager may have been installed after Start, so the events are joined here
    // before the request goes out.
    if (IsActive()) ListenToAds();
    // Set before the request because a failure may be raised inside that call; set afterwards, the
    // bike would overwrite the Null that OnRewardedAdFailed leaves.
    _testDriveBike = bike;
    AdHooks::Current().TryToShowRewardedAd(RewardedAdPlacement::TestDrive);
}

void BikeDataManager::OnRewardedAdWatched(RewardedAdPlacement placement) {
    // All placements share one event, so rewards for the others are passed over here.
    if (placement != RewardedAdPlacement::TestDrive) return;
    // Set before the listeners run, so that outside versus levels CurrentBike already gives them
    // the test-drive bike.
    IsTestDriveOn_ = true;
    OnTestDriveWatched.Invoke();
    MainMenuHooks& menu = MainMenuHooks::Current();
    if (!menu.HasMainMenu()) return;
    menu.OnLevelSelectionButtonClicked();
    if (const BikeDataSO* entry = GetBikeDataForBike(_testDriveBike)) {
        menu.OpenRewardScreenWithState(MainMenuHooks::RewardedState::RewardedAdTestDrive, entry->BikeSprite,
                                       "Unlocked test drive for " + entry->Name + "!");
    }
}

void BikeDataManager::OnRewardedAdFailed(RewardedAdPlacement placement) {
    if (placement != RewardedAdPlacement::TestDrive) return;
    _testDriveBike = Bike::Null;
    OnTestDriveAdFailed.Invoke();
}

// Unlike ToggleTestDriveBoolButKeepBike this also forgets the bike, so setting the flag again
// needs a new _testDriveBike first.
void BikeDataManager::EndTestDrive() {
    IsTestDriveOn_ = false;
    _testDriveBike = Bike::Null;
}

engine::SceneObject* BikeDataManager::SpawnBikeUnderTransform(engine::Transform& parent, int id) {
    const BikeDataSO* entry = BikeDataStorageSO.GetBikeDataForId(id);
    engine::Engine* current = engine::Engine::Current();
    // A null entry, no current engine and an empty prefab name all lead to the one error below,
    // before any object is created.
    const engine::Template* garage = entry && current && !entry->BikePrefabForGarage.empty()
                                         ? current->Templates().Load(entry->BikePrefabForGarage)
                                         : nullptr;
    const MenuBikeParts* parts =
        garage ? garage->Root().GetComponentInChildren<MenuBikeParts>(true) : nullptr;
    if (!parts) {
        engine::Log::Error("BIKE IS MISSING MENUBIKEPARTS! " + std::to_string(id));
        return nullptr;
    }
    // Read with the same index as MenuBikeGameObjects, so it needs a position for each listed
    // part, empty slots included.
    const std::vector<engine::Vector3> positions = parts->GetMenuBikeObjectPositionsWitParentDisplacement();
    engine::SceneObject& model = engine::CreateObject(entry->Name);
    model.transform().SetParent(&parent, false);
    model.transform().SetLocalPosition(engine::Vector3::zero());
    for (std::size_t i = 0; i < parts->MenuBikeGameObjects.size(); ++i) {
        const engine::SceneObject* part = parts->MenuBikeGameObjects[i].Get();
        // An empty slot still uses up its index: with slot 1 empty, slot 2 takes positions[2].
        if (!part) continue;
        engine::SceneObject& copy = engine::Instantiate(*part, &model.transform(), false);
        copy.transform().SetLocalPosition(positions[i]);
    }
    // Moves and turns the whole model; the parts are its children, so their local positions stay
    // as set.
    model.transform().SetLocalPosition(parts->OffsetForBikeParts);
    model.transform().SetLocalEulerAngles(parts->OffsetRotationForBikeParts);
    return &model;
}
