#pragma once

#include <vector>

#include "engine/base/vector2.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

// The level map: one button per level of the levels resource, in order, each labelled with its level code
// and stars; a locked level's button does not react. A click selects the level and starts it.
class LevelSelectionUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    // Authored: where the buttons go, and an inactive button (Image, Button, a child Text) copied for each.
    engine::Ref<engine::SceneObject> ButtonParent;
    engine::Ref<engine::SceneObject> ButtonTemplate;
    // Buttons fill rows of Columns from the template's place, Spacing (layout units) apart.
    int Columns = 5;
    engine::Vector2 Spacing{220.0f, 120.0f};

    // Level index of the selected level (the one Continue starts).
    int indexOfSelectedButton = -1;

    // The selected button shows its gained stars when the map next opens; with revealLevel, a still locked
    // nextLevelIndex is marked to be revealed then too.
    void HighLightGainedStarsOnNextOpen(int nextLevelIndex, bool revealLevel);
    // Rebuilds the buttons from the level records and the stored stars.
    void RefreshButtons();
    // Selects and starts a level.
    void OnLevelButtonClicked(int levelIndex);
    // Back from the map to the menu's first screen (Backspace).
    void OnBackButtonPressed();

    int HighlightedLevel() const { return highlightedLevel_; }
    int RevealedLevel() const { return revealedLevel_; }
    // Level index of each button, in order.
    const std::vector<int>& ButtonLevels() const { return buttonLevels_; }

protected:
    void Start() override;
    void OnEnable() override;

private:
    std::vector<engine::Ref<engine::SceneObject>> buttons_;
    std::vector<int> buttonLevels_;
    int highlightedLevel_ = -1;
    int revealedLevel_ = -1;
};
