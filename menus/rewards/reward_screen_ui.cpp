/*
 * Runs a chest screen as a small state machine. StartRewardProcedure stores the items and shows
 * the chest, OpenChest starts the opening, and NextReward shows one item per call until the list
 * runs out and CloseScreen hides the object. currentState decides what a press does, so presses
 * during ShowChest and OpenChest change nothing. Where the animator lacks a trigger, the code
 * makes the state change itself.
 */
#include "menus/rewards/reward_screen_ui.h"

#include "core/ui/widget_switches.h"
#include "engine/anim/animator.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "menus/customisation/single_item_preview_ui.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "menus/widgets/animator_calls.h"

namespace {

using widgets::ShowObjectOf;

::CustomizePlayerUI* RiderScreen() {
    MainMenuUI* menu = MainMenuUI::Instance();
    return menu != nullptr ? menu->CustomizePlayerUI.Get() : nullptr;
}

}  // namespace

bool RewardScreenUI::HasAnimation(const char* trigger) const {
    return AnimatorCalls::HasTrigger(OwnAnimator.Get(), trigger);
}

void RewardScreenUI::StartRewardProcedure(const std::vector<SingleItemData>& items) {
    // A second call during a run would reset rewardNumber and replace items the player has not
    // seen yet.
    if (rewardProcedureRunning || items.empty()) return;
    rewardNumber = 0;
    rewardProcedureRunning = true;
    amountOfRewards = static_cast<int>(items.size());
    ShowObjectOf(Reward, false);
    currentItems = items;
    if (SingleItemPreviewUI* cell = Reward.Get()) cell->SetItem(items.front(), RiderScreen(), true);
    currentState = RewardScreenStates::ShowChest;
    AnimatorCalls::Trigger(OwnAnimator.Get(), "ShowChest");
    // Without the chest's animation the chest is ready at once.
    if (!HasAnimation("ShowChest")) currentState = RewardScreenStates::ChestIdle;
}

void RewardScreenUI::OpenChest() {
    if (currentState == RewardScreenStates::ChestIdle) {
        currentState = RewardScreenStates::OpenChest;
        AnimatorCalls::Trigger(OwnAnimator.Get(), "OpenChest");
        // The step waits for the next Update; until then the state stays OpenChest, so another tap
        // is ignored.
        if (!HasAnimation("OpenChest")) pendingNext_ = true;
    } else if (currentState == RewardScreenStates::RewardsIdle) {
        CloseScreen();
    }
}

void RewardScreenUI::OnContinuePressed() {
    if (currentState == RewardScreenStates::RewardsIdle) {
        NextReward();
    } else {
        OpenChest();
    }
}

void RewardScreenUI::Update() {
    if (!pendingNext_) return;
    pendingNext_ = false;
    NextReward();
}

void RewardScreenUI::NextReward() {
    // With two items, the first two calls show indexes 0 and 1 and leave rewardNumber at 2, so the
    // third call closes the screen.
    if (rewardNumber >= amountOfRewards || rewardNumber >= static_cast<int>(currentItems.size())) {
        CloseScreen();
        return;
    }
    ShowObjectOf(Reward, true);
    if (SingleItemPreviewUI* cell = Reward.Get())
        cell->SetItem(currentItems[static_cast<std::size_t>(rewardNumber)], RiderScreen(), true);
    currentState = RewardScreenStates::RewardsIdle;
    ++rewardNumber;
    AnimatorCalls::Trigger(OwnAnimator.Get(), "ShowRewards");
}

void RewardScreenUI::CloseScreen() {
    rewardProcedureRunning = false;
    // Drops a step still waiting, so a later Update cannot show an item after closing.
    pendingNext_ = false;
    gameObject().SetActive(false);
}

REFLECT(RewardScreenUI, FIELD(OwnAnimator), FIELD(Reward), METHOD(OpenChest), METHOD(OnContinuePressed),
        METHOD(NextReward), METHOD(SetToState), METHOD(CloseScreen), METHOD(SlideTextOffScreen));
