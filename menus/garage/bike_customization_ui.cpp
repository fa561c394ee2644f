/*
 * Runs the garage around one shown bike, held as a pair: currentBikeId for models and data,
 * currentBikeIndex for its place in the catalogue. InitializeBikeGarage must run first, because it
 * sizes SpawnedBikes, and several methods do nothing while that list is empty. The selection
 * methods hide the old model, change the pair and then call UpdateBikeInformation, which refreshes
 * model, info box, buttons and tiles. Equipping, buying and test drives go through BikeDataManager
 * and the menu's confirm window, and the watched event brings the earned bike back on show.
 */
#include "menus/garage/bike_customization_ui.h"

#include <memory>
#include <string>

#include "core/hooks/ad_hooks.h"
#include "core/progress/bike_data_manager.h"
#include "core/progress/level_data_manager.h"
#include "core/ui/widget_switches.h"
#include "engine/anim/animator.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "menus/dialogs/confirmable.h"
#include "menus/garage/bike_info_box.h"
#include "menus/garage/bike_select_button.h"
#include "menus/garage/test_drive_button.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "menus/widgets/animator_calls.h"
#include "menus/widgets/layout_components.h"
#include "online/firebase_analytics.h"

namespace {

using widgets::Show;

}  // namespace

void BikeCustomizationUI::Awake() {
    // Each catalogue is filled on its own: data already set wins, then the manager's copy, then a
    // fresh load when no manager exists.
    if (BikeDataStorageSO.BikeDataSOsOrdered.empty()) {
        if (const BikeDataManager* bikes = BikeDataManager::Instance()) {
            BikeDataStorageSO = bikes->BikeDataStorageSO;
        } else {
            BikeDataStorageSO = ::BikeDataStorageSO::Load();
        }
    }
    if (bikeTestDriveUnlockAtLevelSO.TestDriveUnlockedAt.empty()) {
        if (const BikeDataManager* bikes = BikeDataManager::Instance()) {
            bikeTestDriveUnlockAtLevelSO = bikes->TestDrives;
        } else {
            bikeTestDriveUnlockAtLevelSO = BikeTestDriveUnlockAtLevel::Load();
        }
    }
}

void BikeCustomizationUI::Start() {
    // Advertisement availability can change while the screen is open, so each change redraws the
    // test drive button and the tile badges.
    availability_ =
        AdHooks::Current().OnRewardedAvailabilityChanged.SubscribeScoped([this] { SetTestDriveButton(); });
    // The test drive is reported once the advertisement was watched, not when it was asked for.
    if (BikeDataManager* bikes = BikeDataManager::Instance()) {
        testDriveWatched_ = bikes->OnTestDriveWatched.SubscribeScoped([this, bikes] {
            // The menu's continue that follows equips the shown bike: it must be the one earned.
            const Bike earned = bikes->GetCurrentTestDriveBike();
            // SelectBikeWithIndex moves only the shown bike and leaves requestedTestDrive_ alone,
            // so the report below still names the bike that was asked for.
            if (earned != Bike::Null && earned != static_cast<Bike>(currentBikeId))
                SelectBikeWithIndex(static_cast<int>(earned));
            // Null means this screen has no request waiting, so nothing is reported. Clearing the
            // request after the report keeps a second event from counting it twice.
            if (requestedTestDrive_ == Bike::Null) return;
            FirebaseAnalytics::SetTestDriveAdWatched(std::string(BikeName(requestedTestDrive_)));
            requestedTestDrive_ = Bike::Null;
        });
    }
}

void BikeCustomizationUI::OnDestroy() {
    // Both callbacks capture this, so the subscriptions end before the object does.
    availability_.Reset();
    testDriveWatched_.Reset();
}

void BikeCustomizationUI::OnEnable() {
    // The list stays empty until InitializeBikeGarage has run, so an earlier enable has nothing to
    // refresh.
    if (SpawnedBikes.empty()) return;
    UpdateBikeInformation();
}

void BikeCustomizationUI::OnDisable() {
    // Leaving the screen drops a bike that was only looked at and selects the equipped one again.
    // On application exit this is skipped, so no model is spawned or shown during shutdown.
    if (applicationQuitting || SpawnedBikes.empty()) return;
    if (const BikeDataManager* bikes = BikeDataManager::Instance())
        SelectBikeWithIndex(static_cast<int>(bikes->CurrentBike()));
}

engine::SceneObject* BikeCustomizationUI::ShownModel() const {
    if (currentBikeId < 0 || currentBikeId >= static_cast<int>(SpawnedBikes.size())) return nullptr;
    return SpawnedBikes[static_cast<std::size_t>(currentBikeId)].Get();
}

// Spawns a model the first time its bike is shown and keeps it for later, so browsing back only
// switches it on. Hiding a bike that was never shown spawns nothing, and an id outside the list is
// ignored.
void BikeCustomizationUI::ShowModel(int bikeId, bool on) {
    if (bikeId < 0 || bikeId >= static_cast<int>(SpawnedBikes.size())) return;
    engine::Ref<engine::SceneObject>& slot = SpawnedBikes[static_cast<std::size_t>(bikeId)];
    if (!slot && on) {
        BikeDataManager* bikes = BikeDataManager::Instance();
        engine::Transform* spot = BikeSpot.Get();
        if (bikes == nullptr || spot == nullptr) return;
        slot = bikes->SpawnBikeUnderTransform(*spot, bikeId);
    }
    Show(slot, on);
}

void BikeCustomizationUI::InitializeBikeGarage() {
    const BikeDataManager* bikes = BikeDataManager::Instance();
    if (bikes == nullptr) return;
    // Creates one empty slot per catalogue entry. The slots are looked up by bike id, not by
    // catalogue index, so an id must be below the catalogue count to have a model.
    SpawnedBikes.assign(static_cast<std::size_t>(CatalogueCount()), {});
    for (const engine::Ref<engine::SceneObject>& placeholder : HideWhileShowingModels)
        Show(placeholder, false);
    currentBikeId = static_cast<int>(bikes->CurrentBike());
    currentBikeIndex = BikeDataStorageSO.GetBikeIndexFromId(currentBikeId);
    // A stored bike the catalogue does not know shows the first bike.
    if (currentBikeIndex < 1) {
        currentBikeIndex = 1;
        currentBikeId = BikeDataStorageSO.GetBikeIdFromIndex(1);
    }
    ShowModel(currentBikeId, true);
    if (::BikeInfoBox* box = BikeInfoBox.Get()) {
        box->SetInfoBoxValues(currentBikeId);
        box->UpdatePurchaseText();
    }
    ResizeStrip();
    // The old tiles are destroyed before the list is cleared, since the list is how they are
    // found; a second call would otherwise add a second row of tiles.
    for (const engine::Ref<BikeSelectButton>& old : BikeSelectButtons) {
        if (BikeSelectButton* tile = old.Get()) engine::Destroy(tile->gameObject());
    }
    BikeSelectButtons.clear();
    const BikeSelectButton* original = BikeSelectButtonTemplate.Get();
    engine::Transform* row = BikeSelectButtonParent.Get();
    if (original != nullptr && row != nullptr) {
        // Selectable bikes start at catalogue index 1, the same lower bound the arrows use. Slots
        // without data get no tile.
        for (int i = 1; i < CatalogueCount(); ++i) {
            const std::optional<BikeDataSO>& data =
                BikeDataStorageSO.BikeDataSOsOrdered[static_cast<std::size_t>(i)];
            if (!data) continue;
            engine::SceneObject& copy = engine::Instantiate(original->gameObject(), row, false);
            copy.SetName("BikeTile" + data->Name);
            // The copy is switched on explicitly, so the template itself may stay hidden in the
            // scene.
            copy.SetActive(true);
            BikeSelectButton* tile = copy.GetComponent<BikeSelectButton>();
            if (tile == nullptr) continue;
            // The tile gets the catalogue index rather than the bike id, because highlighting
            // compares indexes.
            tile->SetBikeButton(*data, i, this);
            tile->HighlightButton(i == currentBikeIndex);
            BikeSelectButtons.emplace_back(tile);
        }
    }
    ScrollToCurrentSelectedBike();
    UpdateBikeInformation();
}

// Sets the row's width from the visible strip's height, treating a tile as about as wide as the
// strip is tall. With spacing 10, height 200 and 6 catalogue entries the row becomes 210 * 6 =
// 1260 wide. The count includes slot 0, which has no tile.
void BikeCustomizationUI::ResizeStrip() {
    auto* row = dynamic_cast<engine::RectTransform*>(BikeSelectButtonParent.Get());
    const engine::RectTransform* visible = BikeSelectionButtonsRect.Get();
    if (row == nullptr || visible == nullptr) return;
    const auto* layout = row->gameObject().GetComponent<engine::HorizontalLayoutGroup>();
    const float spacing = layout != nullptr ? layout->spacing : 0.0f;
    const float height = visible->GetRect().height;
    row->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal,
                                   (spacing + height) * static_cast<float>(CatalogueCount()));
}

// Redraws what depends on the shown bike, so the id and index must both be set before the call.
// The box receives the id before the continue button is updated, because the button's state is
// asked from the box when there is one.
void BikeCustomizationUI::UpdateBikeInformation() {
    ShowModel(currentBikeId, true);
    if (::BikeInfoBox* box = BikeInfoBox.Get()) {
        box->SetInfoBoxValues(currentBikeId);
        box->UpdatePurchaseText();
        box->UpdateSliders();
    }
    Show(ContinueButton, GetCurrentStateOfContinueButton() != kBuy);
    SetTestDriveButton();
    for (const engine::Ref<BikeSelectButton>& tile : BikeSelectButtons) {
        if (BikeSelectButton* t = tile.Get()) t->HighlightButton(t->OwnGarageIndex == currentBikeIndex);
    }
}

void BikeCustomizationUI::ScrollToTile(int tile) {
    ScrollRectFocus* scroll = BikeSelectionScroll.Get();
    if (scroll == nullptr || tile < 0 || tile >= static_cast<int>(BikeSelectButtons.size())) return;
    if (BikeSelectButton* t = BikeSelectButtons[static_cast<std::size_t>(tile)].Get()) {
        if (auto* rect = dynamic_cast<engine::RectTransform*>(&t->transform()))
            scroll->MoveToTargetRectTransform(*rect);
    }
}

void BikeCustomizationUI::ScrollToCurrentSelectedBike() {
    // Tiles begin at catalogue index 1 while the tile list begins at 0, so index 3 scrolls to tile
    // 2. This relies on the slots before it having tiles.
    ScrollToTile(currentBikeIndex - 1);
}

void BikeCustomizationUI::SelectNextBike(bool isNext) {
    const int count = CatalogueCount();
    if (count < 2) return;
    // Hidden while currentBikeId still names the old bike; after the change below the old model
    // could no longer be found through it.
    ShowModel(currentBikeId, false);
    int index = currentBikeIndex + (isNext ? 1 : -1);
    // Wraps around within 1 to count - 1. With 6 entries, next from 5 gives 6 and becomes 1, and
    // previous from 1 gives 0 and becomes 5.
    if (index >= count) {
        index = 1;
    } else if (index <= 0) {
        index = count - 1;
    }
    currentBikeIndex = index;
    currentBikeId = BikeDataStorageSO.GetBikeIdFromIndex(index);
    UpdateBikeInformation();
    AnimatorCalls::Trigger(isNext ? NextBikeAnimator.Get() : PreviousBikeAnimator.Get(), "OnClick");
    ScrollToTile(index - 1);
}

// Takes a bike id and looks up the index itself. An id the catalogue does not know falls back to
// the bike at index 1, so the id and index still describe the same bike.
void BikeCustomizationUI::SelectBikeWithIndex(int bikeId) {
    if (SpawnedBikes.empty()) return;
    const int index = BikeDataStorageSO.GetBikeIndexFromId(bikeId);
    ShowModel(currentBikeId, false);
    if (index < 1) {
        currentBikeIndex = 1;
        currentBikeId = BikeDataStorageSO.GetBikeIdFromIndex(1);
    } else {
        currentBikeId = bikeId;
        currentBikeIndex = index;
    }
    UpdateBikeInformation();
    ScrollToCurrentSelectedBike();
}

// Goes back to the equipped bike much as SelectBikeWithIndex does, but needs a model on show and
// leaves the tile strip where it is.
void BikeCustomizationUI::SelectPreviouslySelectedBike() {
    if (SpawnedBikes.empty() || ShownModel() == nullptr) return;
    const BikeDataManager* bikes = BikeDataManager::Instance();
    if (bikes == nullptr) return;
    ShowModel(currentBikeId, false);
    const int id = static_cast<int>(bikes->CurrentBike());
    const int index = BikeDataStorageSO.GetBikeIndexFromId(id);
    currentBikeIndex = index < 1 ? 1 : index;
    currentBikeId = index < 1 ? BikeDataStorageSO.GetBikeIdFromIndex(1) : id;
    UpdateBikeInformation();
}

bool BikeCustomizationUI::CanEquipBike(Bike bike) const {
    const BikeDataManager* bikes = BikeDataManager::Instance();
    if (bikes == nullptr) return false;
    // A test drive bike may be equipped without being owned. Null is ruled out first because it
    // also stands for no test drive, and two Nulls would otherwise match.
    return bikes->IsBikeOpen(bike) || (bike != Bike::Null && bike == bikes->GetCurrentTestDriveBike());
}

void BikeCustomizationUI::EquipCurrentBike(bool /*backToUI*/) {
    BikeDataManager* bikes = BikeDataManager::Instance();
    if (bikes == nullptr) return;
    // A bike that is neither open nor on test drive is not stored; the stand returns to the
    // equipped bike instead.
    if (!CanEquipCurrentBike()) {
        SelectBikeWithIndex(static_cast<int>(bikes->CurrentBike()));
        return;
    }
    const Bike shown = static_cast<Bike>(currentBikeId);
    bikes->SetCurrentBike(shown);
    // The test drive switch follows the equipped bike: choosing the test drive bike turns it on,
    // and choosing another turns a running one off.
    if (shown == bikes->GetCurrentTestDriveBike()) {
        bikes->ToggleTestDriveBoolButKeepBike(true);
    } else if (bikes->IsTestDriveOn()) {
        bikes->ToggleTestDriveBoolButKeepBike(false);
    }
    Show(ContinueButton, GetCurrentStateOfContinueButton() != kBuy);
}

void BikeCustomizationUI::OnContinueButtonPressed() {
    // Equipping comes first so that level selection opens with the choice stored. If the shown
    // bike cannot be equipped, the menu still moves on with the bike equipped before.
    EquipCurrentBike(true);
    if (MainMenuUI* menu = MainMenuUI::Instance()) menu->OnLevelSelectionButtonClicked();
}

// The info box decides when it is wired, using its own bike id; the lines below reach the same
// three states without it. Equipped is tested before equippable, since an equipped bike usually
// passes both tests.
int BikeCustomizationUI::GetCurrentStateOfContinueButton() const {
    if (const ::BikeInfoBox* box = BikeInfoBox.Get()) return box->GetCurrentStateOfContinueButton();
    const BikeDataManager* bikes = BikeDataManager::Instance();
    if (bikes != nullptr && currentBikeId == static_cast<int>(bikes->CurrentBike())) return kEquipped;
    return CanEquipCurrentBike() ? kEquip : kBuy;
}

// One button with three outcomes. An equippable bike is equipped and the screen stays, an equipped
// one leads on to level selection, and any other bike starts a purchase.
void BikeCustomizationUI::TryToBuyBike() {
    MainMenuUI* menu = MainMenuUI::Instance();
    switch (GetCurrentStateOfContinueButton()) {
        case kEquip:
            EquipCurrentBike(true);
            UpdatePurchaseText();
            return;
        case kEquipped:
            EquipCurrentBike(true);
            UpdatePurchaseText();
            if (menu != nullptr) menu->OnLevelSelectionButtonClicked();
            return;
        default:
            break;
    }
    const BikeDataSO* data = BikeDataStorageSO.GetBikeDataForId(currentBikeId);
    if (data == nullptr || menu == nullptr) return;
    auto purchase = std::make_shared<BikeConfirmable>();
    purchase->bike = static_cast<Bike>(currentBikeId);
    purchase->headerText = "Purchase Bike";
    purchase->usedResource = PurchaseResourceTypes::Gems;
    purchase->price = data->Price;
    purchase->SetImageAndBreadText(data->BikeSprite, true, true);
    purchase->descriptionText = "Do You Want To Buy " + data->Name + "?";
    // Bike, currency and price are filled in before this question is put to the purchase. A no
    // opens the shop instead of the confirm window.
    if (purchase->CanPurchase()) {
        menu->ToggleConfirmWindow(std::move(purchase), true);
    } else {
        menu->OpenShopUI();
    }
}

void BikeCustomizationUI::UpdatePurchaseText() {
    if (::BikeInfoBox* box = BikeInfoBox.Get()) box->UpdatePurchaseText();
    Show(ContinueButton, GetCurrentStateOfContinueButton() != kBuy);
}

void BikeCustomizationUI::UpdateSliders() {
    if (::BikeInfoBox* box = BikeInfoBox.Get()) box->UpdateSliders();
}

void BikeCustomizationUI::BackToPreviouslySelectedUI() {
    if (MainMenuUI* menu = MainMenuUI::Instance()) menu->OpenCharacterCustomization();
}

bool BikeCustomizationUI::IsTestDriveAvailableLater(Bike bike) const {
    return bikeTestDriveUnlockAtLevelSO.GetBikeTestDriveLevel(bike) != -1;
}

bool BikeCustomizationUI::IsTestDriveLevelReached(Bike bike) const {
    const int level = bikeTestDriveUnlockAtLevelSO.GetBikeTestDriveLevel(bike);
    const LevelDataManager* levels = LevelDataManager::Instance();
    const int highest = levels != nullptr ? levels->GetHighestOpenLevelNumber() : -1;
    // level is the number the player reads on the map (order number + 1); it is reached once the level
    // before it, order number level - 2, is completed.
    return level != -1 && highest >= level - 2;
}

// True only when a video could start a drive now: the level is reached, the bike is not already
// usable, no test drive is on, and a rewarded advertisement is ready.
bool BikeCustomizationUI::GetTestDriveActivityForBike(Bike bike) const {
    if (!IsTestDriveLevelReached(bike) || CanEquipBike(bike)) return false;
    const BikeDataManager* bikes = BikeDataManager::Instance();
    if (bikes == nullptr || bikes->IsTestDriveOn()) return false;
    return AdHooks::Current().IsRewardedAdAvailable(RewardedAdPlacement::TestDrive);
}

void BikeCustomizationUI::SetTestDriveButton() {
    const Bike bike = static_cast<Bike>(currentBikeId);
    if (::TestDriveButton* button = TestDriveButton.Get()) {
        // The button is shown for a bike that has a test drive level and cannot be equipped yet,
        // even if the drive cannot start now. SetText then tells a missing level from a level that
        // is reached but not open.
        const bool offered = IsTestDriveAvailableLater(bike) && !CanEquipBike(bike);
        Show(&button->gameObject(), offered);
        const bool open = GetTestDriveActivityForBike(bike);
        button->SetText(open, bikeTestDriveUnlockAtLevelSO.GetBikeTestDriveLevel(bike),
                        !open && IsTestDriveLevelReached(bike));
    }
    for (const engine::Ref<BikeSelectButton>& tile : BikeSelectButtons) {
        if (BikeSelectButton* t = tile.Get()) t->SetAdAndOwnedImageActivity();
    }
}

void BikeCustomizationUI::OnTestDrivePressed() {
    const Bike bike = static_cast<Bike>(currentBikeId);
    const BikeDataSO* data = BikeDataStorageSO.GetBikeDataForId(currentBikeId);
    MainMenuUI* menu = MainMenuUI::Instance();
    if (data == nullptr || menu == nullptr) return;
    // Asked again at the press, since availability may have changed after the button was drawn.
    // The same value picks the text and is passed to the confirm window.
    const bool unlocked = GetTestDriveActivityForBike(bike);
    const int level = bikeTestDriveUnlockAtLevelSO.GetBikeTestDriveLevel(bike);
    auto offer = std::make_shared<CallBackConfirmable>();
    if (unlocked) {
        offer->headerText = "Test Drive?";
        offer->descriptionText = "Do you want to test drive the " + data->Name + "?";
    } else if (IsTestDriveLevelReached(bike)) {
        offer->headerText = "Test Drive Locked";
        offer->descriptionText =
            "No video is ready for a test drive of the " + data->Name + ". Try again soon.";
    } else {
        offer->headerText = "Test Drive Locked";
        offer->descriptionText =
            "Reach Level " + std::to_string(level) + " to unlock test drive for " + data->Name;
    }
    offer->SetImageAndBreadText(data->BikeSprite, true, true);
    offer->callBack = [this] { OnTestDriveAccepted(); };
    menu->ToggleConfirmWindow(std::move(offer), unlocked);
}

void BikeCustomizationUI::OnTestDriveAccepted() {
    BikeDataManager* bikes = BikeDataManager::Instance();
    if (bikes == nullptr) return;
    // Set before the advertisement is requested, so a watched event raised during that call
    // already finds the bike to report.
    requestedTestDrive_ = static_cast<Bike>(currentBikeId);
    bikes->TryToShowTestDriveAd(requestedTestDrive_);
    // A failed show clears the bike at once; nothing is reported then.
    if (bikes->GetCurrentTestDriveBike() == Bike::Null) requestedTestDrive_ = Bike::Null;
}

// SelectNextBike needs an argument, so its two wrappers without one are registered in its place.
REFLECT(BikeCustomizationUI, FIELD(BikeInfoBox), FIELD(BikeSpot), FIELD(BikeSelectButtonParent),
        FIELD(ContinueButton), FIELD(TestDriveButton), FIELD(BikeSelectButtonTemplate),
        FIELD(NextBikeAnimator), FIELD(PreviousBikeAnimator), FIELD(BikeSelectionButtonsRect),
        FIELD(BikeSelectionScroll), FIELD(HideWhileShowingModels), METHOD(InitializeBikeGarage),
        METHOD(SelectNext), METHOD(SelectPreviousBike), METHOD(OnContinueButtonPressed), METHOD(TryToBuyBike),
        METHOD(BackToPreviouslySelectedUI));
