#pragma once
// A key that does what an on-screen control does, for players at a keyboard. While its object is active,
// the key going down presses the Button on the same object (when that button is interactable and not
// covered by another widget, as a pop-up covers the screen under it) or, on an object without a Button,
// raises onKey. One press acts once: the first shortcut of a key to see the press
// takes it, so a panel that a key opens does not act on the same press.

#include <string>

#include "engine/input/key_code.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/ui_event.h"

namespace engine {

class KeyShortcut : public Behaviour {
public:
    // Key name as input scripts write it: "Escape", "R", "Enter", "Backspace", "F1".
    std::string key;
    UiEvent<> onKey;

protected:
    void Update() override;

private:
    std::string resolvedName_;
    KeyCode code_ = KeyCode::None;  // None for an unknown name (logged once): the shortcut does nothing
};

}  // namespace engine
