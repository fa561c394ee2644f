#pragma once

#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"

namespace engine {
class Animator;
class RectTransform;
class Text;
}  // namespace engine
class GameWonExpGainedHandler;

// The level-won panel. Each time it is shown it fills in the level's name, code, star times and personal
// best, rolls the run time up from 0, reveals the run's stars one after another with a growing shake, and
// then counts up the run's trick experience by kind. The stars' animations call StartNextStar (through
// GameWonStar) where the next star should begin and a shake step where each star lands.
class GameWonUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    static constexpr float kNoBestTime = 999999.0f;  // s, what the save holds for a level never finished

    engine::Ref<engine::SceneObject> NewPersonalBestObject;
    engine::Ref<engine::RectTransform> ShakeRect;
    engine::Ref<engine::Text> TimeText;
    engine::Ref<engine::Text> PersonalBestText;
    engine::Ref<engine::Text> TwoStarsTimeText;
    engine::Ref<engine::Text> ThreeStarsTimeText;
    engine::Ref<engine::Text> CollectionModifierText;
    engine::Ref<engine::Text> LevelNameText;
    engine::Ref<engine::Text> LevelNumberText;
    std::vector<engine::Ref<engine::Animator>> StarAnimators;  // first to third star
    engine::Ref<::GameWonExpGainedHandler> GameWonExpGainedHandler;
    // Shown when the level has a next main level. Enter takes the menu button, the panel's first.
    engine::Ref<engine::SceneObject> NextLevelButton;

    float timeRollSpeed = 2.0f;  // s the time takes to roll up
    float timeLeft = -1.0f;      // s of the roll-up; below 0 when none runs
    float finalTime = 0.0f;
    float shakeTime = 0.2f;  // s, one shake before the length factor
    float shakeTimeLeft = -1.0f;
    float shakeMaximumValue = 5.0f;  // layout units before the amplitude factor
    float currentShakeModifier = 1.0f;
    float currentShakeLengthModifier = 1.0f;
    float shakeModifierAdditionPerStar = 1.0f;
    float shakeLengthModifierAdditionPerStar = 0.5f;
    float TimeAfterStarsStartAppearing = 1.5f;  // s of real time before the first star
    int starsGot = 0;                           // 1 to 3
    int starIndex = 0;                          // the next star to reveal

    // Fills the panel from the finished run; nothing without a level controller or before the run is over.
    void SetGameWonUI();
    void StartShowingStars(int numberOfStars);
    // Reveals the next star, or after the last one starts the point count.
    void StartNextStar();
    // One shake step, each stronger and longer than the last.
    void GameStarGainFinished();
    void StartCountingPoints();
    int StarsGot() const { return starsGot; }

    // Buttons.
    void OnNextLevelClicked();
    void OnMenuClicked();
    void OnRestartClicked();

protected:
    void OnEnable() override { SetGameWonUI(); }
    void OnDisable() override;
    void Update() override;

private:
    engine::Routine StarRoutine();

    engine::RoutineHandle starAppearIenumerator;
    bool starRoutineRunning_ = false;
};
