/*
 * Puts the menu character into a mood by swapping a clip and firing a trigger of the same name.
 * Awake lays the override controller over the animator's own, OnEnable draws the playing speed,
 * and SetAnimationState uses both. Changing the body type also returns the character to Idle,
 * because the idle clip depends on it.
 */
#include "bike/rider/character_animation_controller.h"

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"

using engine::Log;

const char* CharacterAnimationController::StateName(CharacterAnimationState state) {
    switch (state) {
        case CharacterAnimationState::Idle:
            return "Idle";
        case CharacterAnimationState::Greeting:
            return "Greeting";
        case CharacterAnimationState::Win:
            return "Win";
        case CharacterAnimationState::Lose:
            return "Lose";
    }
    // A value outside the enum is treated as Idle, matching the default list in SetAnimationState.
    return "Idle";
}

void CharacterAnimationController::Awake() {
    engine::Animator* animator = CharacterAnimator.Get();
    if (animator == nullptr) return;
    auto base = animator->RuntimeController();
    // Falls back to the assigned asset when the animator has no runtime controller yet.
    if (!base) base = animator->controller.asset;
    animatorOverrideController = std::make_shared<engine::AnimatorOverrideController>(base);
    animator->SetOverrideController(animatorOverrideController);
}

void CharacterAnimationController::OnEnable() {
    // The speed reaches the animator at the next mood change, not here.
    randomPlaySpeed = engine::Random::Range(0.9f, 1.1f);
}

void CharacterAnimationController::SetAnimationState(CharacterAnimationState state) {
    const char* name = StateName(state);
    const std::vector<engine::AssetRef<engine::AnimationClip>>* list = &IdleClips;
    if (state == CharacterAnimationState::Greeting) list = &GreetingClips;
    if (state == CharacterAnimationState::Win) list = &WinClips;
    if (state == CharacterAnimationState::Lose) list = &LoseClips;
    const int r = engine::Random::Range(0, static_cast<int>(list->size()));
    // Idle ignores the draw and picks by body: clip 0 for male, 1 for female. An empty list has
    // size 0, so whatever index comes out fails the check below.
    const size_t index =
        state == CharacterAnimationState::Idle ? (isCharacterMale ? 0u : 1u) : static_cast<size_t>(r);
    // Short lists are refused by the content check; a model built outside it keeps its mood.
    if (index >= list->size() || !(*list)[index].asset) {
        Log::Error("CharacterAnimationController on '{}': no clip {} for {}", gameObject().name(), index,
                   name);
        return;
    }
    engine::Animator* animator = CharacterAnimator.Get();
    if (animator == nullptr) return;
    // The clip goes into its slot before the trigger fires, so the state being entered finds the
    // new clip.
    if (animatorOverrideController) animatorOverrideController->SetClip(name, (*list)[index].asset);
    animator->speed = randomPlaySpeed;
    animator->SetTrigger(name);
}

void CharacterAnimationController::SetGenderSpecificValues(bool isMale) {
    if (engine::Animator* animator = CharacterAnimator.Get())
        animator->SetAvatar(isMale ? MaleAvatar.asset : FemaleAvatar.asset);
    // Must be set before the Idle call, which reads it to choose the clip.
    isCharacterMale = isMale;
    SetAnimationState(CharacterAnimationState::Idle);
}

void CharacterAnimationController::TriggerAnimationWithString(std::string_view name) {
    if (engine::Animator* animator = CharacterAnimator.Get()) animator->SetTrigger(name);
}

void CharacterAnimationController::SetAnimationFloatValue(std::string_view name, float value) {
    if (engine::Animator* animator = CharacterAnimator.Get()) animator->SetFloat(name, value);
}

REFLECT(CharacterAnimationController, FIELD(CharacterAnimator), FIELD(IdleClips), FIELD(GreetingClips),
        FIELD(WinClips), FIELD(LoseClips), FIELD(MaleAvatar), FIELD(FemaleAvatar));
