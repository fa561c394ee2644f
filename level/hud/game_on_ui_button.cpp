/*
 * Swaps a control's two looks by switching one object on and the other off; an unset one is
 * skipped.
 */
#include "level/hud/game_on_ui_button.h"

#include "engine/scene/reflection.h"

void GameOnUIButton::TogglePressEvent(bool isPressed) {
    if (engine::SceneObject* pressed = PressedParent.Get()) pressed->SetActive(isPressed);
    if (engine::SceneObject* released = NotPressedParent.Get()) released->SetActive(!isPressed);
}

REFLECT(GameOnUIButton, FIELD(PressedParent), FIELD(NotPressedParent));
