#pragma once

#include <vector>

#include "core/progress/level_progress_unlocks.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Animator;
class Image;
class Text;
}  // namespace engine

// The marker of a level-progress reward between two levels of the map ("Beat level N!"), greyed once the
// reward is claimed. Its unlock animation (trigger "Reward") ends in OnUnlockAnimationFinished.
class LevelSeletionRewardSingleUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    int IndexOfReward = 0;
    engine::Ref<engine::Text> RewardRequirementText;
    std::vector<engine::Ref<engine::Image>> ColorImages;
    std::vector<engine::Ref<engine::SceneObject>> DisableObjectWhenClaimed;
    std::vector<engine::Ref<engine::SceneObject>> EnableObjectsWhenClaimed;
    engine::Ref<engine::Animator> OwnAnimator;

    void SetLevelSelectionReward(const LevelProgressUnlock& data, int index);
    void SetIsClaimed();
    // False unless data is this marker's reward (by RewardID). Without an animation to play, the unlock
    // ends at once.
    bool StartUnlockAnimationIfCorrectReward(const LevelProgressUnlock& data);
    void OnUnlockAnimationFinished();

    bool HasData() const { return hasData_; }
    const LevelProgressUnlock& Data() const { return ownData; }

protected:
    void OnEnable() override;

private:
    LevelProgressUnlock ownData;
    bool hasData_ = false;
};
