/*
 * Drives the small helpers around the level buttons: the tutorial pointer, the selected level's
 * info line, the reward teaser and the level title inside a level. Each looks up the shared
 * managers when it is called and does nothing if the ones it needs are absent, and unset text
 * references are skipped.
 */
#include "menus/levelmap/level_map_widgets.h"

#include <string>

#include "core/hooks/level_hooks.h"
#include "core/progress/level_data_manager.h"
#include "engine/anim/animator.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/ui/text.h"
#include "level/level_controller.h"
#include "menus/levelmap/level_selection_ui.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "menus/widgets/animator_calls.h"

// The delayed destroy leaves the hide animation time to play.
void HighlightPointer::OnHighlightPointerCliked() {
    AnimatorCalls::Trigger(OwnAnim.Get(), "Hide");
    engine::Destroy(gameObject(), 1.0f);
}

REFLECT(HighlightPointer, FIELD(OwnAnim), METHOD(OnHighlightPointerCliked));

// Without a level manager the old texts stay. One of three found reads "1/3 Money Boxes".
void LevelSelectionContinueInfoButton::SetTextFieldsAccordingToLevel(int lvlIndex) {
    const LevelDataManager* levels = LevelDataManager::Instance();
    if (levels == nullptr) return;
    if (engine::Text* name = LevelNameText.Get()) name->text = levels->GetLevelName(lvlIndex);
    if (engine::Text* secrets = SecretCollectiblesText.Get()) {
        secrets->text = std::to_string(LevelHooks::Current().CollectedSecretsInLevel(lvlIndex)) + "/" +
                        std::to_string(levels->GetAmountOfSecretCollectiblesInLevel(lvlIndex)) +
                        " Money Boxes";
    }
}

REFLECT(LevelSelectionContinueInfoButton, FIELD(LevelNameText), FIELD(SecretCollectiblesText));

void LevelSelectionUnlockTeaser::SetReward(const LevelProgressUnlock& data) {
    currentData = data;
    // UnlocksAfterLevel counts from zero, so a stored 4 reads "Beat Level 5 to Unlock".
    if (engine::Text* text = RequirementText.Get())
        text->text = "Beat Level " + std::to_string(data.UnlocksAfterLevel + 1) + " to Unlock";
}

// Scrolls to the same one-based number that the text shows, taken from the last SetReward.
void LevelSelectionUnlockTeaser::OnTeaserClicked() {
    MainMenuUI* menu = MainMenuUI::Instance();
    if (LevelSelectionUI* map = menu != nullptr ? menu->LevelSelection.Get() : nullptr)
        map->ScrollToAnchoredPositionWithLevelNum(currentData.UnlocksAfterLevel + 1);
}

REFLECT(LevelSelectionUnlockTeaser, FIELD(RequirementText), METHOD(OnTeaserClicked));

// Filled again at each enable, so the title follows the controller's current level. An unknown
// index gives an empty code.
void LevelInfoUI::OnEnable() {
    const LevelController* level = LevelController::Instance();
    const LevelDataManager* levels = LevelDataManager::Instance();
    if (level == nullptr || levels == nullptr) return;
    const int index = level->LevelIndex();
    if (engine::Text* num = LevelNum.Get())
        num->text = levels->HasLevel(index) ? levels->GetLevelCode(index) : "";
    if (engine::Text* name = LevelName.Get()) name->text = levels->GetLevelName(index);
}

REFLECT(LevelInfoUI, FIELD(LevelNum), FIELD(LevelName));
