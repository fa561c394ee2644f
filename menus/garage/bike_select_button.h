/*
 * Holds one bike's catalogue entry together with the widgets that show it, and links the tile to
 * the garage and the compact picker that its presses go to.
 */
#pragma once

#include "core/catalogues/bike_data.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "menus/garage/bike_customization_ui.h"
#include "menus/garage/bike_selection_slider.h"

namespace engine {
class Image;
class Text;
}  // namespace engine
class BikeCustomizationUI;
class BikeSelectionSlider;

// One tile of a bike strip: the bike's picture, highlight, owned mark, test-drive badge and lock.
class BikeSelectButton : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Ref<engine::SceneObject> HighlightImage, AdImage, OwnedImage, BikeLocked;
    engine::Ref<engine::Image> BikeImage;
    engine::Ref<engine::Text> BikeNameText;
    engine::Ref<::BikeCustomizationUI> BikeCustomizationUI;
    engine::Ref<::BikeSelectionSlider> BikeSelectionSlider;  // set for the compact picker's tiles
    Bike OwnBike = Bike::Null;
    BikeDataSO OwnData;
    // Position used to match the highlight; presses pass on OwnData.id instead, so the two must
    // not be mixed up.
    int OwnGarageIndex = 0;
    bool adAlwaysHidden = false;

    void SetBikeButton(const BikeDataSO& bikeData, int bikeIndex, ::BikeCustomizationUI* garage);
    void SetAdAndOwnedImageActivity();
    void SetBikeSelectionSlider(::BikeSelectionSlider* slider) { BikeSelectionSlider = slider; }
    // Works from the next time the marks are set, so call it before SetBikeButton.
    void SetAdImageDisabled() { adAlwaysHidden = true; }
    // SetBikeButton leaves the lock alone, so a tile that shows one needs this call as well.
    void SetBikeLockedIfShould();
    void HighlightButton(bool on);
    void OnBikeSelectButtonPressed();
    bool IsHighlighted() const;
};
