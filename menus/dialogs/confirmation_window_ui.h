#pragma once

#include <functional>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "menus/dialogs/confirmable.h"

namespace engine {
class Text;
}

// The menu's yes/no window for a command. Purchases are not built yet; a confirmed CallBackConfirmable
// runs its callback, any other command is only shown.
class ConfirmationWindowUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Ref<engine::Text> HeaderText;
    engine::Ref<engine::Text> DescriptionText;
    engine::Ref<engine::SceneObject> ConfirmButton;

    void OpenConfirmationWindow(const Confirmable& confirmable, bool showConfirmButton);
    void OnConfirmPressed();
    void OnClosePressed();

private:
    std::function<void()> onConfirm_;
    std::function<void()> onDecline_;
};
