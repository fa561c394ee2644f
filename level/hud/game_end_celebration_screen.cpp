/*
 * Answers the continue button by leaving the level through the HUD, then unloading the celebration
 * scene; either step is skipped when its controller is absent.
 */
#include "level/hud/game_end_celebration_screen.h"

#include "engine/scene/reflection.h"
#include "level/game_ui.h"
#include "level/scene_controller.h"

void GameEndCelebrationScreen::OnContinuePressed() {
    if (GameUI* hud = GameUI::Instance()) hud->OnMenuClicked(true);
    if (SceneController* scenes = SceneController::Instance()) scenes->UnLoadEndCelebrationScene();
}

REFLECT(GameEndCelebrationScreen, METHOD(OnContinuePressed));
