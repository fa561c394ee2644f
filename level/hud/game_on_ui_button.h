#pragma once

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

// The pressed and released look of one on-screen control; the control's flag lives in GameUI.
class GameOnUIButton : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> PressedParent;
    engine::Ref<engine::SceneObject> NotPressedParent;

    // Shows the pressed look when pressed, the released look otherwise.
    void TogglePressEvent(bool isPressed);
};
