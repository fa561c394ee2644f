#pragma once

#include <deque>

#include "engine/scene/routine.h"
#include "menus/notifications/notification_single_ui.h"

namespace engine {
class CanvasGroup;
}

// The main menu's player card: name, level and experience bar. It takes the notification centre's queue
// over and plays it, one gain after another: a count-up "+<gain>" (fly-by animator: "Appear", "Hide";
// own animator: "Announce", "IncreaseExp", "IdleBeforeModifier", "GainExp", "GoIdle"), then the bar
// filling through every level gained while the number runs back down to 0.
class PlayerInformationHolderUI : public NotificationSingleUI {
    REFLECT_ACCESS;

public:
    // Authored.
    engine::Ref<engine::Text> playerNameText;
    engine::Ref<engine::Text> ExperienceCountText;
    engine::Ref<engine::Text> ExperienceModifierText;
    engine::Ref<engine::CanvasGroup> OwnCanvasGroup;
    engine::Ref<engine::Animator> FlyByAnimator;

    // Only while the card is active in the scene: takes the centre's queue over and, unless a count-up
    // runs, starts one.
    void StartNotificationProcess();
    void SetPlayerName();
    // Fades the card in or out over at most 0.5 s.
    void SetVisibility(bool visible);
    // Drops the card's queue (a level or a versus race starts).
    void ResetNotificationQueue();

    void StartNotification(const Notification& notification, bool appear) override;
    void StartNextNotification() override;
    void AnimateLevelUp(bool isLevelUp) override;

    std::size_t QueuedNotifications() const { return currentQueue.size(); }
    bool IsExperienceCountRunning() const { return isExperienceCountRunning; }
    bool IsNotificationRunning() const { return isNotificationRunning; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void TakeOverQueue();
    engine::Routine CountUp();
    engine::Routine ShowBar();
    void ShowDefaults();
    void ShowCount(bool shown);
    void FlyBy(const char* trigger);

    std::deque<Notification> currentQueue;
    engine::RoutineHandle countRoutine_;
    engine::RoutineHandle barRoutine_;
    bool isExperienceCountRunning = false;
    int latestExp = 0;
    bool isNotificationRunning = false;
    bool counting_ = false;  // the bar counted last frame
};
