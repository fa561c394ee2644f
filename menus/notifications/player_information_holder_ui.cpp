/*
 * Plays queued gains in a loop of two routines. StartNextNotification moves the centre's entries
 * into currentQueue and starts CountUp, which runs the number up for the head entry without
 * removing it and then starts ShowBar. That one plays the bar fills of the base class, removes the
 * entry, waits for readyToHide and calls StartNextNotification again, until the queue is empty and
 * ShowDefaults draws the current progress. isExperienceCountRunning covers the count-up and the
 * bar, isNotificationRunning the bar only.
 */
#include "menus/notifications/player_information_holder_ui.h"

#include <string>

#include "core/progress/item_data_manager.h"
#include "core/progress/level_experience_manager.h"
#include "core/store/player_prefs_helper.h"
#include "engine/anim/animator.h"
#include "engine/base/log.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "menus/notifications/notification_center_ui.h"

namespace {
// Each count loop takes 67 steps, as 66 of them reach only 0.99.
constexpr float kCountStep = 0.015f;
}

void PlayerInformationHolderUI::FlyBy(const char* trigger) {
    if (engine::Animator* animator = FlyByAnimator.Get()) animator->SetTrigger(trigger);
}

void PlayerInformationHolderUI::ShowCount(bool shown) {
    if (engine::Text* count = ExperienceCountText.Get();
        count != nullptr && count->gameObject().activeSelf() != shown)
        count->gameObject().SetActive(shown);
}

void PlayerInformationHolderUI::OnEnable() {
    ShowCount(false);
    if (engine::Text* modifier = ExperienceModifierText.Get()) modifier->gameObject().SetActive(false);
    if (NotificationCenterUI::Instance() != nullptr) {
        StartNextNotification();
        SetPlayerName();
        // A fade by SetVisibility can have left the card transparent.
        if (engine::CanvasGroup* group = OwnCanvasGroup.Get()) group->alpha = 1.0f;
    }
}

// A stopped routine does not reach the lines that lower its flags, so they are reset here; left
// up, they would keep the next enabling from starting a count. currentQueue is kept, so a gain
// whose bar had not begun can be played again.
void PlayerInformationHolderUI::OnDisable() {
    StopRoutine(countRoutine_);
    StopRoutine(barRoutine_);
    isExperienceCountRunning = false;
    isNotificationRunning = false;
    countInProgress = false;
    countTimeLeft = -1.0f;
    counting_ = false;
    ShowCount(false);
}

void PlayerInformationHolderUI::TakeOverQueue() {
    if (NotificationCenterUI* centre = NotificationCenterUI::Instance()) {
        // New gains go behind those already waiting, which keeps their order. The returned deque
        // lives until the loop ends, so its entries can be moved out.
        for (Notification& n : centre->GetNotificationQueue())
            currentQueue.push_back(std::move(n));
    }
}

void PlayerInformationHolderUI::StartNextNotification() {
    TakeOverQueue();
    // readyToHide must stay untouched while a bar plays: it may already be up and not yet seen by
    // ShowBar, which looks every 0.05 seconds and would then go on waiting.
    if (isNotificationRunning) {
        ShowDefaults();
        return;
    }
    readyToHide = false;
    StartNotificationProcess();
}

void PlayerInformationHolderUI::StartNotificationProcess() {
    if (!gameObject().activeInHierarchy()) return;
    TakeOverQueue();
    if (!isExperienceCountRunning) countRoutine_ = StartRoutine(CountUp());
}

engine::Routine PlayerInformationHolderUI::CountUp() {
    if (currentQueue.empty()) {
        ShowDefaults();
        isExperienceCountRunning = false;
        co_return;
    }
    // Stays up after this routine ends, so no second count-up starts while the bar plays.
    isExperienceCountRunning = true;
    const Notification head = currentQueue.front();
    UpdateSlider(static_cast<float>(head.StartExperience) /
                 static_cast<float>(head.ExperienceNeed > 0 ? head.ExperienceNeed : 1));
    const ItemDataManager* items = ItemDataManager::Instance();
    const float modifier = items != nullptr ? items->GetExpModifierFromCollectedItems() : 1.0f;
    // The number first shows the gain without the item modifier: 1500 with a modifier of 1.5
    // counts up to +1000, and +1500 appears after the pause.
    const int shownGain = static_cast<int>(static_cast<float>(head.TotalGainedExperience) /
                                           (modifier > 0.0f ? modifier : 1.0f));
    latestExp = head.TotalGainedExperience;
    engine::Text* count = ExperienceCountText.Get();
    if (count != nullptr) count->text = "+0";
    ShowCount(true);
    SetTrigger("Announce");
    FlyBy("Appear");
    co_await WaitSeconds(0.5f);
    SetTrigger("IncreaseExp");
    // The count clock moves in fixed steps, not in measured time.
    float c = 0.0f;
    while (c < 1.0f) {
        if ((count = ExperienceCountText.Get()) != nullptr)
            count->text = "+" + std::to_string(static_cast<int>(c * static_cast<float>(shownGain)));
        co_await WaitSeconds(kCountStep);
        c += kCountStep;
    }
    // The loop draws its last text at about 0.99 of the gain, so the full number is written here.
    if ((count = ExperienceCountText.Get()) != nullptr) count->text = "+" + std::to_string(shownGain);
    c = 0.0f;
    SetTrigger("IdleBeforeModifier");
    while (c < 1.0f) {
        co_await WaitSeconds(kCountStep);
        c += kCountStep;
    }
    FlyBy("Hide");
    if ((count = ExperienceCountText.Get()) != nullptr)
        count->text = "+" + std::to_string(head.TotalGainedExperience);
    if (engine::Text* modifierText = ExperienceModifierText.Get())
        modifierText->gameObject().SetActive(false);
    barRoutine_ = StartRoutine(ShowBar());
}

engine::Routine PlayerInformationHolderUI::ShowBar() {
    if (currentQueue.empty()) {
        ShowDefaults();
        co_return;
    }
    isNotificationRunning = true;
    // Comes before pop_front: the reference points into the queue, and the base class keeps a copy
    // of the entry.
    StartNotification(currentQueue.front(), true);
    SetTrigger("GainExp");
    currentQueue.pop_front();
    while (!readyToHide)
        co_await WaitSeconds(0.05f);
    SetTrigger("GoIdle");
    // Both flags go down before the call below; otherwise it would only show the defaults and
    // start nothing.
    isNotificationRunning = false;
    isExperienceCountRunning = false;
    StartNextNotification();
}

void PlayerInformationHolderUI::StartNotification(const Notification& notification, bool /*appear*/) {
    // The card is always on screen: its bar starts at once.
    NotificationSingleUI::StartNotification(notification, false);
}

void PlayerInformationHolderUI::AnimateLevelUp(bool isLevelUp) {
    NotificationSingleUI::AnimateLevelUp(isLevelUp);
}

void PlayerInformationHolderUI::ShowDefaults() {
    const LevelExperienceManager* experience = LevelExperienceManager::Instance();
    if (experience == nullptr) return;
    if (engine::Text* level = LevelText.Get()) level->text = std::to_string(experience->currentLevel);
    const int need = experience->GetExperienceRequiredForNextLevel();
    UpdateSlider(static_cast<float>(experience->currentExperience) / static_cast<float>(need > 0 ? need : 1));
}

void PlayerInformationHolderUI::Update() {
    // Read before StepCount moves the clock: with 0.5 of 2 seconds left and a gain of 1500, the
    // text is +375. counting_ makes the hiding happen once, on the first frame with no time left.
    if (countInProgress && countTimeLeft > 0.0f) {
        if (engine::Text* count = ExperienceCountText.Get()) {
            const float left = countAtStart > 0.0f ? countTimeLeft / countAtStart : 0.0f;
            count->text = "+" + std::to_string(static_cast<int>(left * static_cast<float>(latestExp)));
        }
        counting_ = true;
    } else if (counting_) {
        counting_ = false;
        if (engine::Text* count = ExperienceCountText.Get()) count->text = "+0";
        ShowCount(false);
    }
    StepCount(engine::Time::deltaTime());
}

void PlayerInformationHolderUI::SetPlayerName() {
    if (engine::Text* name = playerNameText.Get()) name->text = PlayerPrefsHelper::PlayerName();
}

void PlayerInformationHolderUI::SetVisibility(bool visible) {
    engine::CanvasGroup* group = OwnCanvasGroup.Get();
    if (group == nullptr || !gameObject().activeInHierarchy()) return;
    const float alpha = group->alpha;
    if (visible ? alpha > 0.99f : alpha < 0.01f) return;
    // Keeps the fade speed equal from any starting point: going from 0.4 to fully visible takes
    // 0.3 seconds.
    const float seconds = visible ? (1.0f - alpha) * 0.5f : alpha * 0.5f;
    engine::Ref<engine::CanvasGroup> target(group);
    try {
        engine::Tween::Value(alpha, visible ? 1.0f : 0.0f, seconds, [target](float a) {
            if (engine::CanvasGroup* g = target.Get()) g->alpha = a;
        });
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Player card fade failed: ") + e.what());
    }
}

void PlayerInformationHolderUI::ResetNotificationQueue() {
    currentQueue.clear();
}

REFLECT(PlayerInformationHolderUI, BASE(NotificationSingleUI), FIELD(playerNameText),
        FIELD(ExperienceCountText), FIELD(ExperienceModifierText), FIELD(OwnCanvasGroup),
        FIELD(FlyByAnimator), METHOD(StartNotificationProcess), METHOD(SetPlayerName),
        METHOD(ResetNotificationQueue));
