/*
 * Runs the point counters as a chain: StartCountingTricks stores the points, hides the counters
 * and starts the first, and each later StartNextAnimator call starts the one at curIndex.
 */
#include "level/hud/game_won_exp_gained_handler.h"

#include "engine/scene/reflection.h"
#include "level/hud/game_won_single_points_gained.h"

void GameWonExpGainedHandler::StartCountingTricks(const std::vector<int>& list) {
    listOfPoints = list;
    curIndex = 0;
    for (const engine::Ref<GameWonSinglePointsGained>& counter : AllStates) {
        if (GameWonSinglePointsGained* c = counter.Get()) c->HideWithAnimation();
    }
    StartNextAnimator();
}

void GameWonExpGainedHandler::StartNextAnimator() {
    const auto i = static_cast<std::size_t>(curIndex);
    // The shorter list ends the chain: with three counters and three points, a fourth call starts
    // nothing.
    if (curIndex >= 0 && i < AllStates.size() && i < listOfPoints.size()) {
        if (GameWonSinglePointsGained* c = AllStates[i].Get()) c->StartAnimating(listOfPoints[i]);
    }
    ++curIndex;
}

REFLECT(GameWonExpGainedHandler, FIELD(AllStates), METHOD(StartNextAnimator));
