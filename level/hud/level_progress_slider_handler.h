#pragma once

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Slider;
}

// The HUD's two progress bars along the level: the player's and, in versus races, the opponent's.
class LevelProgressSliderHandler : public engine::Behaviour {
public:
    engine::Ref<engine::Slider> PlayerSlider;    // range 0..1
    engine::Ref<engine::Slider> OpponentSlider;  // range 0..1

    void SetPlayerSliderPercent(float value01);
    void SetOpponenSliderPercent(float value01);
    // Shows or hides the opponent bar's object.
    void SetOpponenSlideActivity(bool isActive);
};
