#pragma once

#include <vector>

#include "core/catalogues/item_catalogue.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Animator;
}
class SingleItemPreviewUI;

enum class RewardScreenStates : int {
    ShowChest = 0,
    ChestIdle = 1,
    OpenChest = 2,
    ShowRewards = 3,
    RewardsIdle = 4
};

// The chest screen: the chest appears, the player taps it open and the items inside (already given by the
// menu) are shown one by one; a tap after the last closes the screen. The chest's animation moves it to
// ChestIdle and, once opened, calls NextReward; without an animation that happens on the next frame.
class RewardScreenUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Ref<engine::Animator> OwnAnimator;  // "ShowChest", "OpenChest", "ShowRewards"
    engine::Ref<SingleItemPreviewUI> Reward;
    RewardScreenStates currentState = RewardScreenStates::ShowChest;
    int amountOfRewards = 3;
    bool rewardProcedureRunning = false;
    std::vector<SingleItemData> currentItems;
    int rewardNumber = 0;

    // Ignored while a chest is shown, and for an empty list.
    void StartRewardProcedure(const std::vector<SingleItemData>& items);
    void OpenChest();
    // The screen's button: opens the chest, then steps through the items and closes after the last.
    void OnContinuePressed();
    void NextReward();
    void SetToState(int state) { currentState = static_cast<RewardScreenStates>(state); }
    void CloseScreen();
    void SlideTextOffScreen() {}
    bool IsRunning() const { return rewardProcedureRunning; }

protected:
    void Update() override;

private:
    bool HasAnimation(const char* trigger) const;
    bool pendingNext_ = false;
};
