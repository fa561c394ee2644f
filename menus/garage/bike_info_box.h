#pragma once

#include "engine/scene/ref.h"
#include "menus/customisation/item_info_box_ui.h"

namespace engine {
class Slider;
}
class BikeCustomizationUI;
class BikeController;

// The garage's info box for the shown bike: name, price in gems or "Beat level N to unlock!" for the
// level-progress bike, and stat bars read from the bike's gameplay template.
class BikeInfoBox : public ItemInfoBoxUI {
    REFLECT_ACCESS;

public:
    engine::Ref<::BikeCustomizationUI> BikeCustomizationUI;
    engine::Ref<engine::Text> BuyText;
    engine::Ref<engine::Slider> AccelerationSlider, SpeedSlider, SpinSlider;
    float MaxAcceleration = 40, MinAcceleration = 0;  // drive force per mass
    float MaxSpeed = 160, MinSpeed = 0;               // km/h
    float MaxTorque = 40, MinTorque = 0;              // air flip torque per mass
    int currentBikeId = 1;

    void SetInfoBoxValues(int bikeId) { currentBikeId = bikeId; }
    void UpdatePurchaseText();
    int GetCurrentStateOfContinueButton() const;
    void UpdateSliders();
    void SetSlidersAccordingToController(BikeController& bikeController);
    void OnBuyPressed() override;

protected:
    void Start() override;
};
