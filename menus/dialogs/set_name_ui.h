#pragma once

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class InputField;
}

// The name window shown before the first tournament: the player's name, filtered as the settings
// window filters it, stored when the window closes.
class SetNameUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Ref<engine::InputField> NameInput;

    void OnNameChanged();
    void TestForAllowedLetters();
    void OnEditFinished();
    // Stores the name, then hides the window.
    void CloseWindow();

protected:
    void OnEnable() override;
};
