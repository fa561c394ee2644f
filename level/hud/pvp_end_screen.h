#pragma once

#include <string>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "level/level_controller.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine
class PvpNameHolder;

// The result panel at the goal of a versus race: the result, the level, both riders with their times (the
// opponent's runs up from the player's while the ghost still rides, "DNF" if it has not finished when the
// panel moves on), and a return to the versus lobby after 5 s of real time.
class PVPEndScreen : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    static constexpr float TimeToMoveOn = 5.0f;  // s

    // Authored.
    engine::Ref<engine::Text> GameResultText;
    engine::Ref<engine::Text> GameTimeText;
    engine::Ref<engine::Text> LevelNumberText;
    engine::Ref<engine::Text> LevelNameText;
    engine::Ref<engine::Text> AutoContinueText;
    engine::Ref<engine::Animator> PlayerNameAnimator;
    engine::Ref<engine::Animator> OpponentNameAnimator;
    engine::Ref<PvpNameHolder> PlayerNameHolder;
    engine::Ref<PvpNameHolder> OpponentNameHolder;

    // To the versus lobby with the result and both times.
    void OnContinuePressed();

protected:
    void OnEnable() override;
    void Update() override;

private:
    void SetTimes(const LevelController& level);

    ::GameResult result = ::GameResult::Null;
    float moveOnTimeLeft = TimeToMoveOn;
    float playerFinishedTime = 0.0f;
    std::string playerTimeString;
    std::string opponentTimeString = "DNF";
    bool shouldCheckOpponentTime = false;
};
