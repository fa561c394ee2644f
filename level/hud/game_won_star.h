#pragma once

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

class GameWonUI;

// One star of the level-won panel: its appear animation calls LaunchNextStar where the next star should
// begin (after the last star, the point count) and OnGameStarAppearFinished where it lands.
class GameWonStar : public engine::Behaviour {
public:
    engine::Ref<GameWonUI> gameWonUI;  // found among the parents at first use when not set

    void LaunchNextStar();
    void OnGameStarAppearFinished();

private:
    GameWonUI* Panel();
};
