/*
 * Fills a bike tile from its catalogue entry and turns a press on it into a selection.
 * SetBikeButton stores the bike and the garage first, then works out the marks from them, while
 * the lock and the highlight are switched by separate calls. A press tells the garage, then the
 * compact picker if one is set, which either equips the bike or offers it for sale.
 */
#include "menus/garage/bike_select_button.h"

#include "core/progress/bike_data_manager.h"
#include "core/ui/widget_switches.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menus/garage/bike_customization_ui.h"
#include "menus/garage/bike_selection_slider.h"
#include "menus/widgets/menu_sprites.h"

namespace {

using widgets::Show;

// Without a data manager no bike counts as owned, so a tile shows its lock.
bool Owned(Bike bike) {
    const BikeDataManager* bikes = BikeDataManager::Instance();
    return bikes != nullptr && bikes->IsBikeOpen(bike);
}

}  // namespace

void BikeSelectButton::SetBikeButton(const BikeDataSO& bikeData, int bikeIndex,
                                     ::BikeCustomizationUI* garage) {
    OwnGarageIndex = bikeIndex;
    OwnBike = bikeData.BikeType;
    if (engine::Image* image = BikeImage.Get()) image->sprite = MenuSprites::Load(bikeData.BikeSprite);
    if (engine::Text* name = BikeNameText.Get()) name->text = bikeData.Name;
    // Must be set before the marks are worked out below, because they are left unchanged while
    // there is no garage.
    BikeCustomizationUI = garage;
    OwnData = bikeData;
    SetAdAndOwnedImageActivity();
}

void BikeSelectButton::SetAdAndOwnedImageActivity() {
    const ::BikeCustomizationUI* garage = BikeCustomizationUI.Get();
    if (garage == nullptr) return;
    const bool owned = Owned(OwnBike);
    Show(OwnedImage, owned);
    Show(AdImage, garage->IsTestDriveAvailableLater(OwnBike) && !owned && !adAlwaysHidden);
}

void BikeSelectButton::SetBikeLockedIfShould() {
    Show(BikeLocked, !Owned(OwnBike));
}

void BikeSelectButton::HighlightButton(bool on) {
    Show(HighlightImage, on);
}

bool BikeSelectButton::IsHighlighted() const {
    const engine::SceneObject* h = HighlightImage.Get();
    return h != nullptr && h->activeSelf();
}

void BikeSelectButton::OnBikeSelectButtonPressed() {
    if (::BikeCustomizationUI* garage = BikeCustomizationUI.Get()) garage->SelectBikeWithIndex(OwnData.id);
    ::BikeSelectionSlider* slider = BikeSelectionSlider.Get();
    if (slider == nullptr) return;
    slider->SelectBikeWithIndex(OwnData.id);
    // The picker tests the bike selected just above, so the selection has to come first.
    if (!slider->CanEquipCurrentBike()) {
        slider->TryToBuyBike();
    } else {
        slider->HighLightBikeSelectButtonWithIndex(OwnGarageIndex);
        slider->EquipCurrentBike();
    }
}

REFLECT(BikeSelectButton, FIELD(HighlightImage), FIELD(AdImage), FIELD(OwnedImage), FIELD(BikeLocked),
        FIELD(BikeImage), FIELD(BikeNameText), FIELD(BikeCustomizationUI), FIELD(BikeSelectionSlider),
        FIELD(adAlwaysHidden), METHOD(OnBikeSelectButtonPressed));
