/*
 * Edits stored player settings directly, with no separate apply step. The name goes through
 * FilterPlayerName into the preferences and on to the main menu, and the shadow choice is flipped,
 * shown as text and passed to a running level. Closing hides the window first and then sets the
 * menu's current state again.
 */
#include "menus/dialogs/settings_window_ui.h"

#include "core/dev/dev_mode.h"
#include "core/progress/level_data_manager.h"
#include "core/store/player_prefs_helper.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "level/level_controller.h"
#include "menus/dialogs/name_filter.h"
#include "menus/mainmenu/main_menu_ui.h"

void SettingsWindowUI::OnEnable() {
    unlockAllLevelsCount = 0;
    if (engine::InputField* field = NameInput.Get())
        field->SetTextWithoutNotify(PlayerPrefsHelper::PlayerName());
    AdjustGraphicsText();
}

void SettingsWindowUI::OnNameChanged() {
    const engine::InputField* field = NameInput.Get();
    if (field == nullptr) return;
    // Filters here as well, because the field may hold text that TestForAllowedLetters has not yet
    // corrected.
    PlayerPrefsHelper::SetPlayerName(FilterPlayerName(field->text));
    if (MainMenuUI* menu = MainMenuUI::Instance()) menu->SetPlayerNameToPlayerExperienceHolder();
    PlayerPrefsHelper::SetHasSetName(true);
}

void SettingsWindowUI::TestForAllowedLetters() {
    engine::InputField* field = NameInput.Get();
    if (field == nullptr) return;
    const std::string filtered = FilterPlayerName(field->text);
    if (filtered != field->text) field->SetTextWithoutNotify(filtered);
}

void SettingsWindowUI::OnGraphicsChanged() {
    // The flag is stored first because AdjustGraphicsText reads it back from the preferences.
    // Without a level controller the choice is only stored.
    PlayerPrefsHelper::SetUseShadows(!PlayerPrefsHelper::UseShadows());
    AdjustGraphicsText();
    if (LevelController* level = LevelController::Instance()) level->SetShadowDistanceQualitySettings(true);
}

void SettingsWindowUI::AdjustGraphicsText() {
    if (engine::Text* text = GraphicsText.Get())
        text->text = PlayerPrefsHelper::UseShadows() ? "High" : "Low";
}

void SettingsWindowUI::OnUnlockAllLevelsButtonPressed() {
    // Opening every level is a development switch, never a player's.
    if (!DevMode::IsOn()) return;
    // Presses 1 to 10 raise the count to at most 10 and stop here; the 11th makes it 11 and goes
    // on. OnEnable resets the count, so presses do not add up across openings.
    if (++unlockAllLevelsCount <= 10) return;
    if (LevelDataManager* levels = LevelDataManager::Instance()) levels->UnlockAllLevels();
    unlockAllLevelsCount = 0;
    CloseSettingsWindow();
}

void SettingsWindowUI::CloseSettingsWindow() {
    gameObject().SetActive(false);
    if (MainMenuUI* menu = MainMenuUI::Instance()) menu->SetMainMenuState(menu->CurrentState());
}

REFLECT(SettingsWindowUI, FIELD(NameInput), FIELD(GraphicsText), METHOD(OnNameChanged),
        METHOD(TestForAllowedLetters), METHOD(OnGraphicsChanged), METHOD(OnUnlockAllLevelsButtonPressed),
        METHOD(CloseSettingsWindow));
