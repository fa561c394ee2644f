/*
 * Forwards the HUD's progress values and the opponent bar's visibility to two sliders; an empty
 * reference turns the call into a no-op, and value01 is passed on without any clamping here.
 */
#include "level/hud/level_progress_slider_handler.h"

#include "engine/scene/reflection.h"
#include "engine/ui/slider.h"

void LevelProgressSliderHandler::SetPlayerSliderPercent(float value01) {
    if (engine::Slider* s = PlayerSlider.Get()) s->SetValue(value01);
}

void LevelProgressSliderHandler::SetOpponenSliderPercent(float value01) {
    if (engine::Slider* s = OpponentSlider.Get()) s->SetValue(value01);
}

void LevelProgressSliderHandler::SetOpponenSlideActivity(bool isActive) {
    if (engine::Slider* s = OpponentSlider.Get()) s->gameObject().SetActive(isActive);
}

REFLECT(LevelProgressSliderHandler, FIELD(PlayerSlider), FIELD(OpponentSlider));
