/*
 * Fills the player card with the stored name and the current experience level, and fades it
 * through its canvas group. The values are copied when Refresh or SetPlayerName runs, not followed
 * each frame, so a later change needs another call to appear.
 */
#include "menus/mainmenu/player_information_holder_ui.h"

#include <string>

#include "core/progress/level_experience_manager.h"
#include "core/store/player_prefs_helper.h"
#include "engine/scene/reflection.h"
#include "engine/tween/tween_ui.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"

void PlayerInformationHolderUI::SetVisibility(bool visible) {
    fade_.Kill(false);
    engine::CanvasGroup* group = OwnCanvasGroup.Get();
    if (group == nullptr) return;
    // Switches at once rather than with the fade, so a card that is fading out already lets clicks
    // through.
    group->blocksRaycasts = visible;
    fade_ = engine::TweenUI::Alpha(*group, visible ? 1.0f : 0.0f, FadeTime);
}

void PlayerInformationHolderUI::SetPlayerName() {
    // A player's name is shown as typed: no rich-text tags.
    if (engine::Text* name = PlayerNameText.Get()) {
        name->supportRichText = false;
        name->text = PlayerPrefsHelper::PlayerName();
    }
}

void PlayerInformationHolderUI::Refresh() {
    SetPlayerName();
    const LevelExperienceManager* experience = LevelExperienceManager::Instance();
    // Without an experience manager the level text keeps what it showed before.
    if (engine::Text* level = PlayerLevelText.Get(); level != nullptr && experience != nullptr)
        level->text = std::to_string(experience->GetCurrentLevel());
}

REFLECT(PlayerInformationHolderUI, FIELD(PlayerNameText), FIELD(PlayerLevelText), FIELD(OwnCanvasGroup),
        FIELD(FadeTime), METHOD(SetPlayerName));
