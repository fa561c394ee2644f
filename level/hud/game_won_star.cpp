/*
 * Relays a star's animation events to the won panel, which keeps the star sequence and the shake;
 * without a panel they do nothing.
 */
#include "level/hud/game_won_star.h"

#include "engine/scene/reflection.h"
#include "level/hud/game_won_ui.h"

GameWonUI* GameWonStar::Panel() {
    // Searched again at each call until a panel is found, then kept.
    if (!gameWonUI) gameWonUI.Reset(GetComponentInParent<GameWonUI>(true));
    return gameWonUI.Get();
}

void GameWonStar::LaunchNextStar() {
    if (GameWonUI* panel = Panel()) panel->StartNextStar();
}

void GameWonStar::OnGameStarAppearFinished() {
    if (GameWonUI* panel = Panel()) panel->GameStarGainFinished();
}

REFLECT(GameWonStar, FIELD(gameWonUI), METHOD(LaunchNextStar), METHOD(OnGameStarAppearFinished));
