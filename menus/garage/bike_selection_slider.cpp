/*
 * Runs the compact bike picker: it builds tiles from the catalogue, follows the selected bike and
 * equips it or opens a purchase window. The selection is kept as an id for the data manager and as
 * an index, looked up from that id, for the tiles. A tile's press calls SelectBikeWithIndex first,
 * since CanEquipCurrentBike, EquipCurrentBike and TryToBuyBike work on the selected id. Enabling
 * and disabling the picker bring the selection back to the equipped bike.
 */
#include "menus/garage/bike_selection_slider.h"

#include <memory>
#include <string>

#include "core/progress/bike_data_manager.h"
#include "core/ui/widget_switches.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "menus/dialogs/confirmable.h"
#include "menus/garage/bike_customization_ui.h"
#include "menus/garage/bike_select_button.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "menus/widgets/layout_components.h"

// Prefers the garage's catalogue and falls back to the data manager's, so the picker also works
// where no garage is linked; null when neither exists.
const ::BikeDataStorageSO* BikeSelectionSlider::Catalogue() const {
    if (const BikeCustomizationUI* garage = BikeCustomization.Get()) return &garage->Catalogue();
    const BikeDataManager* bikes = BikeDataManager::Instance();
    return bikes != nullptr ? &bikes->BikeDataStorageSO : nullptr;
}

void BikeSelectionSlider::Start() {
    const BikeDataManager* bikes = BikeDataManager::Instance();
    const ::BikeDataStorageSO* catalogue = Catalogue();
    if (bikes == nullptr || catalogue == nullptr) return;
    // Both values must be known before the tiles are built, because each new tile compares its
    // slot with currentBikeIndex for its highlight.
    currentBikeId = static_cast<int>(bikes->CurrentBike());
    currentBikeIndex = catalogue->GetBikeIndexFromId(currentBikeId);
    CreateBikeSelectButtons();
}

void BikeSelectionSlider::CreateBikeSelectButtons() {
    const ::BikeDataStorageSO* catalogue = Catalogue();
    const BikeSelectButton* original = BikeSelectButtonTemplate.Get();
    engine::Transform* row = BikeSelectButtonParent.Get();
    if (catalogue == nullptr || original == nullptr || row == nullptr) return;
    BikeSelectButtons.clear();
    // Slot 0 gets no tile and empty slots are skipped. A tile still keeps its catalogue index, so
    // with slot 2 empty the tiles carry 1, 3, 4 and so on.
    for (std::size_t i = 1; i < catalogue->BikeDataSOsOrdered.size(); ++i) {
        const std::optional<BikeDataSO>& data = catalogue->BikeDataSOsOrdered[i];
        if (!data) continue;
        engine::SceneObject& copy = engine::Instantiate(original->gameObject(), row, false);
        copy.SetActive(true);
        BikeSelectButton* tile = copy.GetComponent<BikeSelectButton>();
        if (tile == nullptr) continue;
        tile->SetAdImageDisabled();
        tile->SetBikeSelectionSlider(this);
        tile->SetBikeButton(*data, static_cast<int>(i), BikeCustomization.Get());
        tile->SetBikeLockedIfShould();
        tile->HighlightButton(static_cast<int>(i) == currentBikeIndex);
        BikeSelectButtons.emplace_back(tile);
    }
    HighLightBikeSelectButtonWithIndex(currentBikeIndex);
    isInitialized = true;
}

// Takes a bike id, despite the name, and looks up the index. It only moves the selection and
// scrolls to the tile; the highlight and the equipped bike stay as they are.
void BikeSelectionSlider::SelectBikeWithIndex(int bikeId) {
    const ::BikeDataStorageSO* catalogue = Catalogue();
    if (catalogue == nullptr) return;
    currentBikeId = bikeId;
    currentBikeIndex = catalogue->GetBikeIndexFromId(bikeId);
    const int tile = currentBikeIndex - 1;
    ScrollRectFocus* scroll = BikeSelectionScroll.Get();
    // The range test catches index 0, which would give tile -1, and a strip that is not built yet.
    if (scroll != nullptr && tile >= 0 && tile < static_cast<int>(BikeSelectButtons.size())) {
        if (BikeSelectButton* t = BikeSelectButtons[static_cast<std::size_t>(tile)].Get()) {
            if (auto* rect = dynamic_cast<engine::RectTransform*>(&t->transform()))
                scroll->MoveToTargetRectTransform(*rect);
        }
    }
}

bool BikeSelectionSlider::CanEquipCurrentBike() const {
    const BikeDataManager* bikes = BikeDataManager::Instance();
    return bikes != nullptr && bikes->IsBikeOpen(static_cast<Bike>(currentBikeId));
}

void BikeSelectionSlider::EquipCurrentBike() {
    BikeDataManager* bikes = BikeDataManager::Instance();
    if (bikes == nullptr) return;
    // A bike that is not owned is never equipped here: the selection goes back to the bike in use
    // instead.
    if (!CanEquipCurrentBike()) {
        SelectBikeWithIndex(static_cast<int>(bikes->CurrentBike()));
        return;
    }
    bikes->SetCurrentBike(static_cast<Bike>(currentBikeId));
    const ::BikeDataStorageSO* catalogue = Catalogue();
    BikeSelectButton* preview = EquippedBikePreview.Get();
    // The preview stands for the equipped bike, so it is refilled after a change of bike and not
    // on selection alone.
    if (preview != nullptr && catalogue != nullptr) {
        if (const BikeDataSO* data = catalogue->GetBikeDataForId(currentBikeId))
            preview->SetBikeButton(*data, currentBikeIndex, BikeCustomization.Get());
    }
}

void BikeSelectionSlider::TryToBuyBike() {
    const ::BikeDataStorageSO* catalogue = Catalogue();
    MainMenuUI* menu = MainMenuUI::Instance();
    const BikeDataSO* data = catalogue != nullptr ? catalogue->GetBikeDataForId(currentBikeId) : nullptr;
    if (data == nullptr || menu == nullptr) return;
    auto purchase = std::make_shared<BikeConfirmable>();
    purchase->bike = static_cast<Bike>(currentBikeId);
    purchase->headerText = "Purchase Bike";
    purchase->usedResource = PurchaseResourceTypes::Gems;
    purchase->price = data->Price;
    purchase->SetImageAndBreadText(data->BikeSprite, true, true);
    // Asked after the bike, resource and price are filled in, and kept in a variable because
    // purchase is moved away in the last call.
    const bool affordable = purchase->CanPurchase();
    // Bikes are paid in gems, so that is what the player lacks.
    purchase->descriptionText = affordable ? "Do You Want To Buy " + data->Name + "?" : "Not enough Gems";
    menu->ToggleConfirmWindow(std::move(purchase), affordable);
}

// Sets every tile, not just the matching one, so the old highlight goes out; an index with no tile
// clears them all.
void BikeSelectionSlider::HighLightBikeSelectButtonWithIndex(int index) {
    for (const engine::Ref<BikeSelectButton>& tile : BikeSelectButtons) {
        if (BikeSelectButton* t = tile.Get()) t->HighlightButton(t->OwnGarageIndex == index);
    }
}

void BikeSelectionSlider::OnChangeBikePressed() {
    isOpen = !isOpen;
    widgets::Show(BikeButtonScroll, isOpen);
}

// Picks up a change of bike made elsewhere while the picker was off. Before the tiles exist the
// highlight loop has nothing to do, and the strip starts folded.
void BikeSelectionSlider::OnEnable() {
    const BikeDataManager* bikes = BikeDataManager::Instance();
    if (bikes == nullptr) return;
    currentBikeId = static_cast<int>(bikes->CurrentBike());
    if (const ::BikeDataStorageSO* catalogue = Catalogue()) {
        currentBikeIndex = catalogue->GetBikeIndexFromId(currentBikeId);
        HighLightBikeSelectButtonWithIndex(currentBikeIndex);
        BikeSelectButton* preview = EquippedBikePreview.Get();
        const BikeDataSO* data = catalogue->GetBikeDataForId(currentBikeId);
        if (preview != nullptr && data != nullptr)
            preview->SetBikeButton(*data, currentBikeIndex, BikeCustomization.Get());
    }
    isOpen = false;
    widgets::Show(BikeButtonScroll, false);
}

void BikeSelectionSlider::OnDisable() {
    // Below, a bike that was browsed but not equipped is dropped from the selection. That is left
    // out during shutdown and before the tiles are built.
    if (applicationQuitting || !isInitialized) return;
    if (const BikeDataManager* bikes = BikeDataManager::Instance())
        SelectBikeWithIndex(static_cast<int>(bikes->CurrentBike()));
}

REFLECT(BikeSelectionSlider, FIELD(BikeSelectButtonTemplate), FIELD(EquippedBikePreview),
        FIELD(BikeSelectButtonParent), FIELD(BikeCustomization), FIELD(BikeSelectionScroll),
        FIELD(BikeButtonScroll), METHOD(OnChangeBikePressed));
