#pragma once

#include "core/progress/level_progress_unlocks.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

// The tutorial pointer over a level button. It belongs to the level it was made for.
class HighlightPointer : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Ref<engine::Animator> OwnAnim;
    int LevelIndex = -1;

    // Trigger "Hide"; the pointer's object goes a second later.
    void OnHighlightPointerCliked();
};

// The selected level's line on the map: its name and its secret collectibles.
class LevelSelectionContinueInfoButton : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Ref<engine::Text> LevelNameText;
    engine::Ref<engine::Text> SecretCollectiblesText;

    void SetTextFieldsAccordingToLevel(int lvlIndex);
};

// The next reward's teaser. The map keeps it hidden; a click scrolls the map to the reward's level.
class LevelSelectionUnlockTeaser : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Ref<engine::Text> RequirementText;

    void SetReward(const LevelProgressUnlock& data);
    void OnTeaserClicked();

private:
    LevelProgressUnlock currentData;
};

// The level's code and name inside a level.
class LevelInfoUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Ref<engine::Text> LevelNum;
    engine::Ref<engine::Text> LevelName;

protected:
    void OnEnable() override;
};
