#include "menus/garage/bike_customization_ui.h"

#include "core/progress/bike_data_manager.h"
#include "engine/scene/reflection.h"
#include "engine/ui/text.h"

void BikeCustomizationUI::InitializeBikeGarage() {
    const BikeDataManager* bikes = BikeDataManager::Instance();
    engine::Text* name = BikeNameText.Get();
    if (bikes == nullptr || name == nullptr) return;
    if (const BikeDataSO* bike = bikes->GetBikeDataForBike(bikes->CurrentBike())) name->text = bike->Name;
}

void BikeCustomizationUI::EquipCurrentBike(bool /*backToUI*/) {
    InitializeBikeGarage();
}

REFLECT(BikeCustomizationUI, FIELD(BikeNameText), METHOD(InitializeBikeGarage));
