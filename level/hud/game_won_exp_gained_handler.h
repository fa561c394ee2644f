#pragma once

#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

class GameWonSinglePointsGained;

// The level-won panel's point counters, one per entry of the run's trick points (FLIPS, WHEELIE, TOTAL),
// started one after another: each counter's animation hands over to the next.
class GameWonExpGainedHandler : public engine::Behaviour {
public:
    std::vector<engine::Ref<GameWonSinglePointsGained>> AllStates;
    int curIndex = 0;
    std::vector<int> listOfPoints;

    // Resets every counter and starts the first.
    void StartCountingTricks(const std::vector<int>& list);
    void StartNextAnimator();
};
