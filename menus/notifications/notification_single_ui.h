#pragma once

#include "core/catalogues/small_catalogues.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Animator;
class RectTransform;
class SceneObject;
class Slider;
class Text;
}  // namespace engine

// One experience notification played on an experience bar: from where the bar stood when the player last
// saw it to where it stands now, one full bar per level gained, with a level-up step after each. Its
// animator, when it has one, gets the triggers "Appear", "Hide" and "LevelUp"; without one the widget
// grows in and shrinks out by itself.
class NotificationSingleUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    // Authored.
    engine::Ref<engine::Animator> OwnAnimator;
    engine::Ref<engine::Text> GeneralText;
    engine::Ref<engine::Text> LevelText;
    engine::Ref<engine::Slider> ExperienceSlider;
    engine::Ref<engine::SceneObject> LevelUpParent;
    engine::Ref<engine::RectTransform> HandleRect;

    // Keeps the notification and sets the bar at its start; with `appear` the count waits for the appear
    // animation, otherwise it starts at once.
    virtual void StartNotification(const Notification& notification, bool appear);
    // The end of the hide animation.
    virtual void StartNextNotification();
    // Fires the "LevelUp" trigger, whatever the argument (so also once at the end of every notification).
    virtual void AnimateLevelUp(bool isLevelUp);

    // Starts the bar count: at once without an appear animation, otherwise at its end.
    void NotificationAppearFinished();
    void EndNotification();
    bool IsReadyToHide() const { return readyToHide; }
    // The handle turns with the bar: (0, 0, value × −360) degrees.
    void UpdateSliderHandle();
    void UpdateSlider(float value);

    const Notification& CurrentNotification() const { return OwnNotification; }
    int CurrentLevelOnGoing() const { return currentLevelOnGoing; }
    bool IsCounting() const { return countInProgress; }

    bool readyToHide = false;

protected:
    void Update() override;
    // One frame of the bar count.
    void StepCount(float deltaTime);
    void SetTrigger(const char* trigger);

    Notification OwnNotification;
    float startPercent = 0.0f;
    float endPercent = 0.0f;
    int currentLevelOnGoing = 0;
    float currentCount = 0.0f;
    float percentPerSecond = 0.0f;
    float countAtStart = 0.0f;
    float countTimeLeft = -1.0f;
    bool countInProgress = false;
    bool appearing_ = false;
};
