/*
 * Animates one notification as a series of bar fills. StartNotification sets the start and end
 * shares, NotificationAppearFinished turns them into a duration and a rate, and StepCount, called
 * from Update, moves the bar and decides at the end of each fill whether another follows. Between
 * fills the progress lives in OwnNotification, whose start level and level-up flag StepCount
 * rewrites before it calls StartNotification again. After the last fill readyToHide goes up; the
 * owner polls it and decides what follows, as the widget does not hide by itself.
 */
#include "menus/notifications/notification_single_ui.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "menus/notifications/notification_center_ui.h"

namespace {

constexpr float kAppearSeconds = 0.25f;

// The bar's share of a level: kept in floats, and a need of nothing counts as one.
float Share(int experience, int need) {
    return static_cast<float>(experience) / static_cast<float>(need > 0 ? need : 1);
}

}  // namespace

void NotificationSingleUI::SetTrigger(const char* trigger) {
    if (engine::Animator* animator = OwnAnimator.Get()) animator->SetTrigger(trigger);
}

void NotificationSingleUI::StartNotification(const Notification& notification, bool appear) {
    OwnNotification = notification;
    if (engine::SceneObject* levelUp = LevelUpParent.Get())
        levelUp->SetActive(notification.isLevelUp || !appear);
    if (engine::Text* level = LevelText.Get()) level->text = std::to_string(notification.StartLevel);
    startPercent = Share(notification.StartExperience, notification.ExperienceNeed);
    currentLevelOnGoing = notification.StartLevel;
    endPercent =
        notification.isLevelUp ? 1.0f : Share(notification.EndExperience, notification.ExperienceNeed);
    UpdateSlider(startPercent);
    if (!appear) {
        NotificationAppearFinished();
        return;
    }
    // Cleared only when appearing, so a "Level Up!" text stays through the fills that follow it.
    if (engine::Text* general = GeneralText.Get()) general->text.clear();
    // With an animator the bar stands still after this call until NotificationAppearFinished is
    // called.
    if (engine::Animator* animator = OwnAnimator.Get()) {
        animator->transform().SetLocalScale({0.0f, 0.0f, 1.0f});
        animator->SetTrigger("Appear");
        return;
    }
    // No authored animation: grow in, then count.
    transform().SetLocalScale({0.0f, 0.0f, 1.0f});
    appearing_ = true;
    engine::Ref<NotificationSingleUI> self(this);
    engine::Tween::Scale(transform(), {1.0f, 1.0f, 1.0f}, kAppearSeconds).OnComplete([self] {
        // The flag lets only the first finished tween start the count, should StartNotification
        // have been called twice while growing; the Ref covers a widget destroyed meanwhile.
        if (NotificationSingleUI* widget = self.Get(); widget != nullptr && widget->appearing_) {
            widget->appearing_ = false;
            widget->NotificationAppearFinished();
        }
    });
}

void NotificationSingleUI::NotificationAppearFinished() {
    countInProgress = true;
    const float distance = endPercent - startPercent;
    // The time grows with the distance, so a full bar takes NotificationSliderSpeedMax seconds and
    // a shorter fill has the same speed. With a value of 2, a fill from 0.25 to 0.75 lasts 1
    // second at 0.5 per second.
    countAtStart = countTimeLeft = distance * OwnNotification.NotificationSliderSpeedMax;
    currentCount = startPercent;
    // A bar that does not move has no count: it ends on the next frame.
    percentPerSecond = countAtStart > 0.0f ? distance / countAtStart : 0.0f;
}

void NotificationSingleUI::Update() {
    StepCount(engine::Time::deltaTime());
}

// From level 3 to 5 with the level-up flag set there are three fills: level 3 to the top, level 4
// to the top, then level 5 from empty to EndExperience with the flag cleared. Only that last one
// raises readyToHide.
void NotificationSingleUI::StepCount(float deltaTime) {
    if (!countInProgress) return;
    if (countTimeLeft > 0.0f) {
        UpdateSlider(currentCount);
        currentCount += percentPerSecond * deltaTime;
        countTimeLeft -= deltaTime;
        return;
    }
    Notification& n = OwnNotification;
    if (n.isLevelUp) {
        ++currentLevelOnGoing;
        if (engine::Text* general = GeneralText.Get())
            general->text = "Level Up! Level " + std::to_string(currentLevelOnGoing) + " Reached!";
    }
    // Must come before the StartNotification calls below, which raise the flag again for the next
    // fill.
    countInProgress = false;
    UpdateSlider(n.isLevelUp ? 0.0f : endPercent);
    if (engine::Text* level = LevelText.Get()) level->text = std::to_string(currentLevelOnGoing);
    n.StartExperience = 0;
    n.StartLevel = currentLevelOnGoing;
    if (n.isLevelUp) AnimateLevelUp(true);
    if (currentLevelOnGoing < n.EndLevel) {
        StartNotification(n, false);
    } else if (currentLevelOnGoing == n.EndLevel) {
        if (n.isLevelUp) {
            n.isLevelUp = false;
            n.StartExperience = 0;
            StartNotification(n, false);
        } else {
            AnimateLevelUp(false);
            readyToHide = true;
        }
    } else {
        // Reached, for instance, when the level-up flag is set with equal start and end levels: 5
        // to 5 counts up to 6.
        engine::Log::Error("WTF! level went too big!!");
        // Let the queue behind it go on rather than wait for ever.
        readyToHide = true;
    }
}

void NotificationSingleUI::AnimateLevelUp(bool /*isLevelUp*/) {
    SetTrigger("LevelUp");
}

void NotificationSingleUI::EndNotification() {
    if (OwnAnimator.Get() != nullptr) {
        SetTrigger("Hide");
        return;
    }
    engine::Ref<NotificationSingleUI> self(this);
    engine::Tween::Scale(transform(), {0.0f, 0.0f, 1.0f}, kAppearSeconds).OnComplete([self] {
        if (NotificationSingleUI* widget = self.Get()) widget->StartNextNotification();
    });
}

void NotificationSingleUI::StartNextNotification() {
    if (NotificationCenterUI* centre = NotificationCenterUI::Instance()) centre->StartNextNotification();
    engine::Destroy(gameObject());
}

void NotificationSingleUI::UpdateSliderHandle() {
    const engine::Slider* slider = ExperienceSlider.Get();
    engine::RectTransform* handle = HandleRect.Get();
    if (slider == nullptr || handle == nullptr) return;
    // A quarter-full bar, value 0.25, turns the handle to −90 degrees.
    handle->transform().SetLocalEulerAngles({0.0f, 0.0f, slider->value * -360.0f});
}

void NotificationSingleUI::UpdateSlider(float value) {
    if (engine::Slider* slider = ExperienceSlider.Get()) slider->SetValue(value);
    UpdateSliderHandle();
}

REFLECT(NotificationSingleUI, FIELD(OwnAnimator), FIELD(GeneralText), FIELD(LevelText),
        FIELD(ExperienceSlider), FIELD(LevelUpParent), FIELD(HandleRect), METHOD(NotificationAppearFinished),
        METHOD(EndNotification), METHOD(StartNextNotification), METHOD(UpdateSliderHandle));
