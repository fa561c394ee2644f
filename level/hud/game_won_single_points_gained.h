#pragma once

#include <string>

#include "engine/anim/animation_curve.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "level/game_ui.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine
class GameWonExpGainedHandler;

// One point counter of the level-won panel ("TOTAL : 725 XP"). Its appear animation calls
// StartCountingPoints, which counts up over CountTime along PointCountCurve (fewer than 10 points are not
// counted: the next counter starts at once), and StartNextAnimation to hand over to the next counter.
// Animator triggers: "Hide", "Appear".
class GameWonSinglePointsGained : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> OwnAnimator;
    engine::Ref<engine::Text> TrickText;
    engine::Ref<::GameWonExpGainedHandler> GameWonExpGainedHandler;
    TrickTypesInUI OwnTrickType = TrickTypesInUI::TOTAL;
    engine::AnimationCurve PointCountCurve;  // 0..1 over 0..1; linear when it has no keys
    float CountTime = 1.0f;                  // s
    float countTimeLeft = -1.0f;             // s; below 0 when no count runs
    float pointsGained = 0.0f;

    // "FLIPS : 0" and the hidden look.
    void HideWithAnimation();
    void StartAnimating(int endPoints);
    void StartCountingPoints();
    void StartNextAnimation();
    // "FLIPS", "WHEELIE" or "TOTAL".
    std::string Label() const;

protected:
    void Update() override;

private:
    void SetText(std::string value);
};
