#pragma once

#include <vector>

#include "core/catalogues/bike_data.h"
#include "engine/base/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Animator;
class RectTransform;
class Transform;
}  // namespace engine
class BikeInfoBox;
class BikeSelectButton;
class ScrollRectFocus;
class TestDriveButton;

// The garage's bike screen: one bike model at a time on the stand, a strip of bike tiles, the info box
// with its stat bars and buy or continue button, arrows, and the rewarded test drive of a bike the player
// does not own. Leaving the screen puts the equipped bike back on the stand.
class BikeCustomizationUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    // The garage button's state: what the shown bike allows.
    enum ContinueState { kBuy = 0, kEquip = 1, kEquipped = 2 };

    ::BikeDataStorageSO BikeDataStorageSO;  // the shipped catalogue when left empty
    BikeTestDriveUnlockAtLevel bikeTestDriveUnlockAtLevelSO;
    engine::Ref<::BikeInfoBox> BikeInfoBox;
    engine::Ref<engine::Transform> BikeSpot;
    engine::Ref<engine::Transform> BikeSelectButtonParent;
    engine::Ref<engine::SceneObject> ContinueButton;
    engine::Ref<::TestDriveButton> TestDriveButton;
    engine::Ref<BikeSelectButton> BikeSelectButtonTemplate;
    engine::Ref<engine::Animator> NextBikeAnimator, PreviousBikeAnimator;
    engine::Ref<engine::RectTransform> BikeSelectionButtonsRect;
    engine::Ref<ScrollRectFocus> BikeSelectionScroll;
    // Objects hidden while the garage shows its own models (the scene's placeholder bike).
    std::vector<engine::Ref<engine::SceneObject>> HideWhileShowingModels;

    std::vector<engine::Ref<engine::SceneObject>> SpawnedBikes;  // by bike id
    std::vector<engine::Ref<BikeSelectButton>> BikeSelectButtons;
    int currentBikeId = 1;
    int currentBikeIndex = 1;
    bool applicationQuitting = false;

    void InitializeBikeGarage();
    void SelectNextBike(bool isNext);
    void SelectPreviousBike() { SelectNextBike(false); }
    void SelectNext() { SelectNextBike(true); }
    void SelectBikeWithIndex(int bikeId);
    void SelectPreviouslySelectedBike();
    void ScrollToCurrentSelectedBike();
    void EquipCurrentBike(bool backToUI);
    void OnContinueButtonPressed();
    void TryToBuyBike();
    void UpdatePurchaseText();
    void UpdateSliders();
    int GetCurrentStateOfContinueButton() const;
    bool CanEquipCurrentBike() const { return CanEquipBike(static_cast<Bike>(currentBikeId)); }
    bool CanEquipBike(Bike bike) const;
    void BackToPreviouslySelectedUI();

    // The rewarded test drive.
    bool IsTestDriveAvailableLater(Bike bike) const;
    // The player has come far enough for the bike's test drive (the level test of the offer).
    bool IsTestDriveLevelReached(Bike bike) const;
    bool GetTestDriveActivityForBike(Bike bike) const;
    void SetTestDriveButton();
    void OnTestDrivePressed();
    void OnTestDriveAccepted();

    const ::BikeDataStorageSO& Catalogue() const { return BikeDataStorageSO; }
    int CatalogueCount() const { return static_cast<int>(BikeDataStorageSO.BikeDataSOsOrdered.size()); }
    engine::SceneObject* ShownModel() const;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationQuit() override { applicationQuitting = true; }

private:
    void UpdateBikeInformation();
    void ShowModel(int bikeId, bool on);
    void ScrollToTile(int tile);
    void ResizeStrip();

    engine::ScopedSubscription availability_, testDriveWatched_;
    Bike requestedTestDrive_ = Bike::Null;
};
