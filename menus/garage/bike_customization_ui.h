#pragma once

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Text;
}

// The garage's bike screen as the main menu drives it. The bike strip, purchases and test drives are not
// built yet: the screen names the current bike, the bike shown is always the current one, so equipping it
// changes nothing, and the strip's reselection and scrolling have nothing to do.
class BikeCustomizationUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Ref<engine::Text> BikeNameText;

    void InitializeBikeGarage();
    void EquipCurrentBike(bool backToUI);
    void SelectBikeWithIndex(int /*bikeId*/) { InitializeBikeGarage(); }
    void SelectPreviouslySelectedBike() {}
    void ScrollToCurrentSelectedBike() {}
    void SetTestDriveButton() {}

protected:
    void OnEnable() override { InitializeBikeGarage(); }
};
