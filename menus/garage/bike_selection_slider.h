/*
 * Keeps the state of a picker that works with or without the garage: the tiles it made, the
 * selected bike and whether the strip is folded out.
 */
#pragma once

#include <vector>

#include "core/catalogues/bike_data.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Transform;
}
class BikeCustomizationUI;
class BikeSelectButton;
class ScrollRectFocus;

// A compact bike picker: a fold-out strip of the garage's tiles that equips an owned bike or offers to buy
// one, without the garage's model view.
class BikeSelectionSlider : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    // Filled by CreateBikeSelectButtons in catalogue order, one reference for each tile made.
    std::vector<engine::Ref<BikeSelectButton>> BikeSelectButtons;
    engine::Ref<BikeSelectButton> BikeSelectButtonTemplate;
    engine::Ref<BikeSelectButton> EquippedBikePreview;
    engine::Ref<engine::Transform> BikeSelectButtonParent;
    engine::Ref<BikeCustomizationUI> BikeCustomization;
    engine::Ref<ScrollRectFocus> BikeSelectionScroll;
    engine::Ref<engine::SceneObject> BikeButtonScroll;
    // The selected bike, which may be one the player does not own; selecting it does not equip it.
    int currentBikeId = 1;
    int currentBikeIndex = 1;
    // Set once the tiles exist; until then OnDisable leaves the selection alone.
    bool isInitialized = false;
    bool isOpen = false;
    bool applicationQuitting = false;

    void CreateBikeSelectButtons();
    void SelectBikeWithIndex(int bikeId);
    bool CanEquipCurrentBike() const;
    void EquipCurrentBike();
    void TryToBuyBike();
    void HighLightBikeSelectButtonWithIndex(int index);
    void OnChangeBikePressed();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationQuit() override { applicationQuitting = true; }

private:
    const ::BikeDataStorageSO* Catalogue() const;
};
