#pragma once

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class InputField;
class Text;
}  // namespace engine

// The settings window: the player's name, graphics (shadows on or off) and, with the development option
// only, a hidden button that opens every level on its 11th press.
class SettingsWindowUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Ref<engine::InputField> NameInput;
    engine::Ref<engine::Text> GraphicsText;
    int unlockAllLevelsCount = 0;

    // Stores the field's name as the player's name and shows it on the player card.
    void OnNameChanged();
    // Keeps the field to what a name may hold (FilterPlayerName).
    void TestForAllowedLetters();
    void OnGraphicsChanged();
    void OnUnlockAllLevelsButtonPressed();
    // Hides the window and lets the menu's current state show its screen again.
    void CloseSettingsWindow();
    // "High" with shadows, else "Low".
    void AdjustGraphicsText();

protected:
    void OnEnable() override;
};
