/*
 * Shows the name, price, purchase state and stat bars of one bike, identified by the box's own
 * currentBikeId. The garage screen supplies the catalogue and decides whether a bike can be
 * equipped, and it calls the update methods after changing the bike. Stats come from the bike's
 * prefab, so no model has to be spawned for them. Presses on the buy button go back to the garage.
 */
#include "menus/garage/bike_info_box.h"

#include <string>

#include "bike/bike_controller.h"
#include "core/progress/bike_data_manager.h"
#include "core/store/local_data_manager.h"
#include "core/ui/widget_switches.h"
#include "engine/scene/engine.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/template.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "menus/garage/bike_customization_ui.h"
#include "menus/mainmenu/main_menu_ui.h"

namespace {

using widgets::Show;
using widgets::ShowWithParent;

void SetBar(const engine::Ref<engine::Slider>& bar, float min, float max, float value) {
    if (engine::Slider* s = bar.Get()) {
        // The limits are set before the value so that it is placed within this bar's range and not
        // an earlier one. Listeners are not notified.
        s->minValue = min;
        s->maxValue = max;
        s->SetValueWithoutNotify(value);
    }
}

}  // namespace

void BikeInfoBox::Start() {
    // Begins with the equipped bike; without a data manager the id keeps the value it had.
    if (const BikeDataManager* bikes = BikeDataManager::Instance())
        currentBikeId = static_cast<int>(bikes->CurrentBike());
}

int BikeInfoBox::GetCurrentStateOfContinueButton() const {
    const BikeDataManager* bikes = BikeDataManager::Instance();
    // This test uses the box's id, while CanEquipCurrentBike below uses the garage's. The two must
    // name the same bike for the answer to be right, so the garage passes its id on before asking.
    if (bikes != nullptr && currentBikeId == static_cast<int>(bikes->CurrentBike()))
        return BikeCustomizationUI::kEquipped;
    const ::BikeCustomizationUI* garage = BikeCustomizationUI.Get();
    return garage != nullptr && garage->CanEquipCurrentBike() ? BikeCustomizationUI::kEquip
                                                              : BikeCustomizationUI::kBuy;
}

void BikeInfoBox::UpdatePurchaseText() {
    const LocalDataManager* store = LocalDataManager::Instance();
    const ::BikeCustomizationUI* garage = BikeCustomizationUI.Get();
    if (store == nullptr || garage == nullptr) return;
    const int state = GetCurrentStateOfContinueButton();
    const MainMenuUI* menu = MainMenuUI::Instance();
    const LevelProgressUnlock* reward =
        menu != nullptr ? menu->LevelProgressUnlocks().GetBikeUnlock() : nullptr;
    const BikeDataSO* data = garage->Catalogue().GetBikeDataForId(currentBikeId);
    if (data == nullptr) return;
    // A bike given as a level reward cannot be bought while it is locked, so the price parts make
    // way for the level text. Once it can be equipped the state is no longer kBuy and the other
    // branch applies.
    if (reward != nullptr && state == BikeCustomizationUI::kBuy &&
        reward->idOfReward == static_cast<int>(data->BikeType)) {
        Show(BuyItemButton, false);
        Show(PriceBox, false);
        Show(GemImage, false);
        ShowWithParent(RequiresLevelText, true);
        // The stored level counts from 0 and the text from 1, so a value of 4 reads "Beat level 5
        // to unlock!".
        if (engine::Text* t = RequiresLevelText.Get())
            t->text = "Beat level " + std::to_string(reward->UnlocksAfterLevel + 1) + " to unlock!";
    } else {
        const bool buy = state == BikeCustomizationUI::kBuy;
        Show(BuyItemButton, buy);
        Show(PriceBox, buy);
        Show(GemImage, buy);
        ShowWithParent(RequiresLevelText, false);
    }
    if (engine::Text* name = NameText.Get()) name->text = data->Name;
    if (engine::Text* price = PriceText.Get()) {
        price->text = std::to_string(data->Price);
        // Red appears only for a bike still to be bought that costs more than the player's gems.
        // At a price of 300, 299 gems give red and 300 give white.
        const bool affordable = state != BikeCustomizationUI::kBuy || store->Gems() >= data->Price;
        price->color = affordable ? engine::Color::white() : engine::Color(1.0f, 0.0f, 0.0f, 1.0f);
    }
    if (engine::Text* buy = BuyText.Get()) buy->text = "Buy";
}

void BikeInfoBox::UpdateSliders() {
    const ::BikeCustomizationUI* garage = BikeCustomizationUI.Get();
    engine::Engine* engine = engine::Engine::Current();
    const BikeDataSO* data =
        garage != nullptr ? garage->Catalogue().GetBikeDataForId(currentBikeId) : nullptr;
    // When the catalogue entry, engine or prefab is missing, the bars keep the values of the bike
    // shown before.
    if (data == nullptr || engine == nullptr || data->BikePrefab.empty()) return;
    const engine::Template* bike = engine->Templates().Load(data->BikePrefab);
    if (bike == nullptr) return;
    if (BikeController* controller = bike->Root().GetComponentInChildren<BikeController>(true))
        SetSlidersAccordingToController(*controller);
}

void BikeInfoBox::SetSlidersAccordingToController(BikeController& bikeController) {
    // Each stat is drawn against its own fixed limits, so bars can be compared from bike to bike.
    SetBar(AccelerationSlider, MinAcceleration, MaxAcceleration, bikeController.GetAccelerationValue());
    SetBar(SpeedSlider, MinSpeed, MaxSpeed, bikeController.GetMaxSpeedValue());
    SetBar(SpinSlider, MinTorque, MaxTorque, bikeController.GetTorqueValue());
}

void BikeInfoBox::OnBuyPressed() {
    // The garage chooses between buying, equipping and moving on, so the box holds no purchase
    // logic.
    if (::BikeCustomizationUI* garage = BikeCustomizationUI.Get()) garage->TryToBuyBike();
}

REFLECT(BikeInfoBox, BASE(ItemInfoBoxUI), FIELD(BikeCustomizationUI), FIELD(BuyText),
        FIELD(AccelerationSlider), FIELD(SpeedSlider), FIELD(SpinSlider), FIELD(MaxAcceleration),
        FIELD(MinAcceleration), FIELD(MaxSpeed), FIELD(MinSpeed), FIELD(MaxTorque), FIELD(MinTorque),
        METHOD(OnBuyPressed));
