/*
 * Loads the stored name into the field when the window opens and stores the filtered text when it
 * closes. Finishing the edit closes the window, and closing runs the same store step as a name
 * change, so the name is saved before the window is hidden.
 */
#include "menus/dialogs/set_name_ui.h"

#include "core/store/player_prefs_helper.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/input_field.h"
#include "menus/dialogs/name_filter.h"
#include "menus/mainmenu/main_menu_ui.h"

void SetNameUI::OnEnable() {
    // An unset name reads as a fresh default name, which is stored when the window closes.
    if (engine::InputField* field = NameInput.Get())
        field->SetTextWithoutNotify(PlayerPrefsHelper::PlayerName());
}

void SetNameUI::OnNameChanged() {
    const engine::InputField* field = NameInput.Get();
    if (field == nullptr) return;
    PlayerPrefsHelper::SetPlayerName(FilterPlayerName(field->text));
    if (MainMenuUI* menu = MainMenuUI::Instance()) menu->SetPlayerNameToPlayerExperienceHolder();
    PlayerPrefsHelper::SetHasSetName(true);
}

void SetNameUI::TestForAllowedLetters() {
    engine::InputField* field = NameInput.Get();
    if (field == nullptr) return;
    const std::string filtered = FilterPlayerName(field->text);
    // Writes back only when the filter changed something, and without notifying, so the correction
    // raises no change event of its own.
    if (filtered != field->text) field->SetTextWithoutNotify(filtered);
}

void SetNameUI::OnEditFinished() {
    CloseWindow();
}

void SetNameUI::CloseWindow() {
    OnNameChanged();
    gameObject().SetActive(false);
}

REFLECT(SetNameUI, FIELD(NameInput), METHOD(OnNameChanged), METHOD(TestForAllowedLetters),
        METHOD(OnEditFinished), METHOD(CloseWindow));
