#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/avatar.h"
#include "engine/scene/asset_ref.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

// The menu character's moods; each name is also its override slot and its animator trigger.
enum class CharacterAnimationState : int { Idle = 0, Greeting = 1, Win = 2, Lose = 3 };

// Plays the menu character's moods: a clip drawn from the mood's list goes into the mood's slot of an
// override layer over the animator's controller, at a speed drawn each time the component is switched on,
// with the avatar of the body type.
class CharacterAnimationController : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Ref<engine::Animator> CharacterAnimator;
    std::vector<engine::AssetRef<engine::AnimationClip>> IdleClips;  // [0] male idle, [1] female idle
    std::vector<engine::AssetRef<engine::AnimationClip>> GreetingClips;
    std::vector<engine::AssetRef<engine::AnimationClip>> WinClips;
    std::vector<engine::AssetRef<engine::AnimationClip>> LoseClips;
    engine::AssetRef<engine::Avatar> MaleAvatar;
    engine::AssetRef<engine::Avatar> FemaleAvatar;

    std::shared_ptr<engine::AnimatorOverrideController> animatorOverrideController;
    float randomPlaySpeed = 0.0f;  // 0.9..1.1, drawn when switched on
    bool isCharacterMale = true;

    void SetAnimationState(CharacterAnimationState state);
    void SetGenderSpecificValues(bool isMale);
    void TriggerAnimationWithString(std::string_view name);
    void SetAnimationFloatValue(std::string_view name, float value);

    static const char* StateName(CharacterAnimationState state);

protected:
    void Awake() override;
    void OnEnable() override;
};
