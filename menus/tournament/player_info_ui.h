#pragma once

#include <optional>
#include <vector>

#include "core/ghost/track_data.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Animator;
class Image;
class Text;
}  // namespace engine

// One slot of the tournament bracket: a player's helmet, body, name and flag, an overlay while the slot
// waits for its player, and a cross once they lost. A slot of a later round is fed by the two slots of the
// round before it and takes the winner of their pairing.
class PlayerInfoUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    // Shown names are cut to this many characters.
    static constexpr std::size_t kShownNameLength = 10;

    // Authored.
    engine::Ref<engine::Text> PlayerName;
    engine::Ref<engine::Image> FlagImage;
    engine::Ref<engine::Image> HelmetImage;
    engine::Ref<engine::Image> BodyImage;
    engine::Ref<engine::SceneObject> DisabledGO;
    engine::Ref<engine::SceneObject> GameLostGO;
    engine::Ref<engine::Animator> CrossAnimator;
    engine::Ref<engine::SceneObject> WaitingForPlayer;
    engine::Ref<engine::Animator> OwnAnimator;
    std::vector<engine::Ref<PlayerInfoUI>>
        LowerBracketPlayerInfos;             // the two feeding slots; empty in round 1
    engine::Ref<PlayerInfoUI> OpponentInfo;  // the slot this one races
    bool isPlayer = false;                   // on the player's path

    // Waits `timeToJoin` seconds of real time (at least a frame) with the overlay up, then joins: takes the
    // winner of the feeding pairing, shows the flag and tells the bracket.
    void SetPlayerUI(float timeToJoin);
    void SetPlayerToWaitState();
    void EnablePlayerUI();
    void DisablePlayerUI();
    void SetPlayerAsLost(bool isLost);
    void SetUIAccordingToCurrentProfile();
    void SetPlayerProfile(const PlayerProfile& profile);
    const std::optional<PlayerProfile>& GetSlotProfile() const { return ownProfile; }
    // The profile of the slot raced in this round.
    std::optional<PlayerProfile> GetOpponentProfile() const;
    // The previous round's simulated result: the player's path always wins, other pairings are coin flips.
    void SetLowerBracketPlayerInfos();
    void SetPlayerProfileFromWinner(const PlayerInfoUI& winner);
    // Back to an empty slot: no profile, overlay on, no cross, no flag.
    void ResetSlot();

private:
    engine::Routine JoinAfter(float seconds);

    std::optional<PlayerProfile> ownProfile;
    engine::RoutineHandle joining_;
};
