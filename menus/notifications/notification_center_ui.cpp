/*
 * Turns experience gains into queued notifications and can play them one at a time as widgets made
 * from a template. Each gain starts where the previous one ended, because
 * AddExperienceNotification reads the last shown level and experience from the save store and then
 * overwrites them with the new end. The queue leaves either through GetNotificationQueue, which
 * takes all of it, or through RunNotifications, which takes one entry per run. The next run is
 * requested by the widget once it has hidden itself, and notificationRunning lets only one run
 * play at a time.
 */
#include "menus/notifications/notification_center_ui.h"

#include "core/dev/dev_mode.h"
#include "core/progress/level_experience_manager.h"
#include "core/store/local_data_manager.h"
#include "engine/input/input.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/singleton.h"
#include "engine/scene/template.h"
#include "menus/notifications/notification_single_ui.h"

NotificationCenterUI* NotificationCenterUI::Instance() {
    return engine::Singleton<NotificationCenterUI>::Get();
}

void NotificationCenterUI::Awake() {
    engine::Singleton<NotificationCenterUI>::Set(this);
    if (NotificationData.NotificationData.empty()) NotificationData = NotificationDataSO::Load();
    notificationQueue.clear();
}

void NotificationCenterUI::OnDestroy() {
    engine::Singleton<NotificationCenterUI>::Release(this);
}

void NotificationCenterUI::AddExperienceNotification(NotificationType type, int currentExp, int currentLevel,
                                                     bool isLevelUp, int totalGainedExp) {
    const Notification* templ = NotificationData.GetNotificationDataAccordingToType(type);
    Notification n = templ != nullptr ? templ->GetCopy() : Notification{};
    LocalDataManager* store = LocalDataManager::Instance();
    n.StartLevel = store != nullptr ? store->LastShownPlayerLevel() : 1;
    n.StartExperience = store != nullptr ? store->LastShownPlayerExperience() : 0;
    n.EndExperience = currentExp;
    n.EndLevel = currentLevel;
    n.isLevelUp = isLevelUp;
    n.TotalGainedExperience = totalGainedExp;
    if (const LevelExperienceManager* experience = LevelExperienceManager::Instance())
        n.ExperienceNeed = experience->GetExperienceRequiredForNextLevel();
    // With 400 last shown at level 3 and a new place of 250 at level 3, the bar runs from 0 to
    // 250. The level-up flag is dropped too, as the widget would otherwise count one level past
    // the end.
    if (n.StartLevel > n.EndLevel || (n.StartLevel == n.EndLevel && n.StartExperience > n.EndExperience)) {
        n.StartLevel = n.EndLevel;
        n.StartExperience = 0;
        n.isLevelUp = false;
    }
    notificationQueue.push_back(n);
    if (store != nullptr) {
        store->SetLastShownPlayerLevel(currentLevel);
        store->SetLastShownPlayerExperience(currentExp);
    }
}

std::deque<Notification> NotificationCenterUI::GetNotificationQueue() {
    std::deque<Notification> handed;
    // The swap leaves the member empty, so a notification handed over here cannot also be played
    // by RunNotifications.
    handed.swap(notificationQueue);
    return handed;
}

void NotificationCenterUI::StartNextNotification() {
    if (notificationRunning) return;
    // Raised before the routine starts, so that a routine with nothing to play can lower it again;
    // the other order could leave it raised.
    notificationRunning = true;
    StartRoutine(RunNotifications());
}

engine::Routine NotificationCenterUI::RunNotifications() {
    engine::Engine* current = engine::Engine::Current();
    const engine::Template* widgetTemplate = nullptr;
    if (!notificationQueue.empty() && current != nullptr && !notificationQueue.front().NotificationUI.empty())
        widgetTemplate = current->Templates().Load(notificationQueue.front().NotificationUI);
    if (notificationQueue.empty() || widgetTemplate == nullptr) {
        notificationRunning = false;
        co_return;
    }
    // A copy, since the entry leaves the queue now and its visible time is still needed after the
    // waits.
    const Notification head = notificationQueue.front();
    notificationQueue.pop_front();
    engine::SceneObject& copy = engine::Instantiate(*widgetTemplate, &transform(), false);
    engine::Ref<NotificationSingleUI> widget(copy.GetComponent<NotificationSingleUI>());
    if (NotificationSingleUI* w = widget.Get()) w->StartNotification(head, true);
    while (widget.Get() != nullptr && !widget.Get()->IsReadyToHide())
        co_await WaitSeconds(0.1f);
    co_await WaitSeconds(head.NotificationVisibleAfterFinishing);
    if (NotificationSingleUI* w = widget.Get()) w->EndNotification();
    // Lowered while the widget is still hiding: at the end of that it calls StartNextNotification,
    // which would return at once if the flag were still up.
    notificationRunning = false;
}

void NotificationCenterUI::Update() {
    if (!DevMode::IsOn()) return;
    LevelExperienceManager* experience = LevelExperienceManager::Instance();
    if (experience == nullptr) return;
    if (engine::Input::GetKeyDown(engine::KeyCode::E)) experience->AddExperience(5000, true);
    if (engine::Input::GetKeyDown(engine::KeyCode::T)) experience->AddExperience(100000, true);
}

REFLECT(NotificationCenterUI, METHOD(StartNextNotification));
