#include "menus/levelmap/level_selection_reward_single_ui.h"

#include <string>

#include "core/ui/widget_switches.h"
#include "engine/anim/animator.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menus/levelmap/level_selection_ui.h"
#include "menus/widgets/animator_calls.h"

namespace {

using widgets::Show;

bool IsClaimed(const LevelProgressUnlock& data) {
    // The claim record lives in the save store; any catalogue reads it.
    return LevelProgressUnlocksSO{}.IsRewardClaimed(data);
}

}  // namespace

void LevelSeletionRewardSingleUI::SetLevelSelectionReward(const LevelProgressUnlock& data, int index) {
    ownData = data;
    hasData_ = true;
    if (engine::Text* text = RewardRequirementText.Get())
        text->text = "Beat level " + std::to_string(data.UnlocksAfterLevel + 1) + "!";
    SetIsClaimed();
    IndexOfReward = index;
}

void LevelSeletionRewardSingleUI::SetIsClaimed() {
    if (!hasData_) return;
    const bool claimed = IsClaimed(ownData);
    const engine::Color tint = claimed ? engine::Color(0.5f, 0.5f, 0.5f, 1.0f) : engine::Color::white();
    for (const engine::Ref<engine::Image>& image : ColorImages) {
        if (image) image->color = tint;
    }
    for (const engine::Ref<engine::SceneObject>& o : DisableObjectWhenClaimed)
        Show(o, !claimed);
    for (const engine::Ref<engine::SceneObject>& o : EnableObjectsWhenClaimed)
        Show(o, claimed);
}

bool LevelSeletionRewardSingleUI::StartUnlockAnimationIfCorrectReward(const LevelProgressUnlock& data) {
    // The reward's own id: a chest and a bike may carry the same item or bike number.
    if (!hasData_ || data.RewardID != ownData.RewardID) return false;
    for (const engine::Ref<engine::SceneObject>& o : EnableObjectsWhenClaimed)
        Show(o, true);
    // The animation ends in OnUnlockAnimationFinished; a marker that cannot play it ends the unlock now,
    // or the map would wait for it for the rest of the run.
    if (!gameObject().activeInHierarchy() || !AnimatorCalls::Trigger(OwnAnimator.Get(), "Reward"))
        OnUnlockAnimationFinished();
    return true;
}

void LevelSeletionRewardSingleUI::OnUnlockAnimationFinished() {
    SetIsClaimed();
    if (LevelSelectionUI* map = gameObject().GetComponentInParent<LevelSelectionUI>(true))
        map->OnNewUnlockAnimationFinished();
}

void LevelSeletionRewardSingleUI::OnEnable() {
    SetIsClaimed();
}

REFLECT(LevelSeletionRewardSingleUI, FIELD(RewardRequirementText), FIELD(ColorImages),
        FIELD(DisableObjectWhenClaimed), FIELD(EnableObjectsWhenClaimed), FIELD(OwnAnimator),
        METHOD(OnUnlockAnimationFinished));
