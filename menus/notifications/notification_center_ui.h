#pragma once

#include <deque>

#include "core/catalogues/small_catalogues.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

class NotificationSingleUI;

// The queue of experience notifications: one per experience gain, from the bar's last shown place (kept
// in the save store, so a gain not seen in one run is shown in the next) to the new one. The menu's
// player holder takes the queue over; StartNextNotification plays it here instead, one widget at a time
// made from the notification's template. The latest centre created is Instance.
//
// With the development option, E adds 5,000 experience and T 100,000.
class NotificationCenterUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    static NotificationCenterUI* Instance();

    // Authored templates by NotificationType; the shipped catalogue when empty.
    NotificationDataSO NotificationData;

    // Queues a gain: start = the last shown level and experience, end = currentLevel and currentExp, the
    // need of the level now held; then stores the end as the last shown place. A start beyond the end
    // (the stored progress went back, as a cloud restore can make it) starts the bar at the end level's
    // empty bar instead.
    void AddExperienceNotification(NotificationType type, int currentExp, int currentLevel, bool isLevelUp,
                                   int totalGainedExp);
    // Hands the queue over and starts a new, empty one.
    std::deque<Notification> GetNotificationQueue();
    std::size_t QueuedNotifications() const { return notificationQueue.size(); }
    // Plays the queue here unless it already plays.
    void StartNextNotification();
    bool IsRunning() const { return notificationRunning; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine RunNotifications();

    std::deque<Notification> notificationQueue;
    bool notificationRunning = false;
};
