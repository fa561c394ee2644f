/*
 * Builds the level map as a grid of buttons, one per level, and starts the level whose button is
 * pressed. Start settles the selected level and makes the first build; later enables rebuild the
 * whole grid from the level data, so stars and locks are up to date. indexOfSelectedButton links
 * the parts: a press changes it, and a build marks the button that matches it.
 */
#include "menus/level_selection_ui.h"

#include <string>

#include "core/progress/level_data_manager.h"
#include "core/store/player_prefs_helper.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "menus/main_menu_ui.h"

// A negative index means nothing was chosen yet, so the last opened level is taken; a value set
// earlier is kept.
void LevelSelectionUI::Start() {
    if (indexOfSelectedButton < 0) indexOfSelectedButton = PlayerPrefsHelper::LastLevelOpened();
    RefreshButtons();
}

void LevelSelectionUI::OnEnable() {
    // With no buttons yet, the first build is left to Start.
    if (!buttons_.empty()) RefreshButtons();
}

void LevelSelectionUI::HighLightGainedStarsOnNextOpen(int nextLevelIndex, bool revealLevel) {
    highlightedLevel_ = indexOfSelectedButton;
    const LevelDataManager* levels = LevelDataManager::Instance();
    if (revealLevel && nextLevelIndex >= 0 && !buttons_.empty() && levels &&
        levels->IsLevelLocked(nextLevelIndex))
        revealedLevel_ = nextLevelIndex;
}

void LevelSelectionUI::RefreshButtons() {
    // Old buttons are destroyed at once, so they do not stand beside the new ones under the same
    // parent.
    for (const engine::Ref<engine::SceneObject>& b : buttons_) {
        if (engine::SceneObject* o = b.Get()) engine::DestroyImmediate(*o);
    }
    buttons_.clear();
    buttonLevels_.clear();
    LevelDataManager* levels = LevelDataManager::Instance();
    const engine::SceneObject* original = ButtonTemplate.Get();
    engine::SceneObject* parent = ButtonParent.Get();
    if (levels == nullptr || original == nullptr || parent == nullptr) return;

    const auto* templateRect = dynamic_cast<const engine::RectTransform*>(&original->transform());
    const engine::Vector2 origin = templateRect ? templateRect->AnchoredPosition() : engine::Vector2();
    for (const LevelData* level : levels->GetLevelDataAccordingToFilter(LevelSelectFilter::NoFilter)) {
        const int index = level->Index;
        engine::SceneObject& copy = engine::Instantiate(*original, &parent->transform());
        copy.SetName("Level " + std::to_string(index));
        if (auto* rect = dynamic_cast<engine::RectTransform*>(&copy.transform())) {
            // The count so far is the cell number: with 4 columns, n = 5 gives column 1 and row 1,
            // one Spacing.x to the right of the template and one Spacing.y below it.
            const int n = static_cast<int>(buttonLevels_.size());
            // Zero columns would divide by zero below, so one column is used instead.
            const int columns = Columns > 0 ? Columns : 1;
            rect->SetAnchoredPosition(origin + engine::Vector2(static_cast<float>(n % columns) * Spacing.x,
                                                               -static_cast<float>(n / columns) * Spacing.y));
        }
        copy.SetActive(true);
        const int stars = levels->GetStarsFromLevel(index);
        if (engine::Text* label = copy.GetComponentInChildren<engine::Text>(true)) {
            std::string text =
                levels->GetLevelCode(index) + "\n" + std::string(static_cast<std::size_t>(stars), '*');
            // A selected level with 2 stars reads "> " and its code, with ** on the second line.
            if (index == indexOfSelectedButton) text = "> " + text;
            label->text = std::move(text);
        }
        if (engine::Button* button = copy.GetComponent<engine::Button>()) {
            button->interactable = !levels->IsLevelLocked(index);
            // index is captured by value, because the loop's variable is gone by the time of a
            // click.
            button->onClick.AddListener([this, index] { OnLevelButtonClicked(index); });
        }
        buttons_.emplace_back(&copy);
        buttonLevels_.push_back(index);
    }
    highlightedLevel_ = -1;
    revealedLevel_ = -1;
}

// The choice is stored even when there is no menu to start the level; the mark moves at the next
// RefreshButtons.
void LevelSelectionUI::OnLevelButtonClicked(int levelIndex) {
    indexOfSelectedButton = levelIndex;
    if (MainMenuUI* menu = MainMenuUI::Instance()) menu->StartLevel(levelIndex);
}

void LevelSelectionUI::OnBackButtonPressed() {
    if (MainMenuUI* menu = MainMenuUI::Instance()) menu->OpenMainMenu(false);
}

REFLECT(LevelSelectionUI, FIELD(ButtonParent), FIELD(ButtonTemplate), FIELD(Columns), FIELD(Spacing),
        FIELD(indexOfSelectedButton), METHOD(RefreshButtons), METHOD(OnBackButtonPressed));
