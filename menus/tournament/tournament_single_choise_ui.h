#pragma once

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

// One tournament's card on the tournament page: its name (today's level's theme), the join button while
// a tournament is available, and a badge while today's win reward can still be earned.
class TournamentSingleChoiseUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Ref<engine::SceneObject> TournamentJoinButton;
    engine::Ref<engine::SceneObject> TournamentUnAvailable;
    engine::Ref<engine::SceneObject> DailyGemReward;
    engine::Ref<engine::Text> TournamentName;

    void SetButtonsAccordingToTournamentAvailability();
    void SetInfoAccordingToTournament();
    void OnUnavailableButtonPressed();
    void OnDailyRewardCollected();
    void EnableAnimatorIfHasTickets() {}

protected:
    void OnEnable() override;
};
