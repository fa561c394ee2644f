#pragma once

#include "core/progress/level_progress_unlocks.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

// The level-progress reward pop-up: a milestone was passed, the bike or chest it earned is shown, and
// closing it claims the reward (a chest opens the chest screen; a bike is owned, and equipped with Equip).
class CongratulationsScreenUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Ref<engine::Text> TitleText;
    engine::Ref<engine::Text> ExplainText;
    engine::Ref<engine::SceneObject> EquipButton;
    engine::Ref<engine::Animator> OwnAnim;

    void OpenCongratulationsScreen(const LevelProgressUnlock& data);
    void OnOkPressed();
    void OnEquipPressed();
    const LevelProgressUnlock& Shown() const { return ownLevelProgressData; }

private:
    void Claim();
    engine::Routine HideAtEndOfFrame();

    LevelProgressUnlock ownLevelProgressData;
};
