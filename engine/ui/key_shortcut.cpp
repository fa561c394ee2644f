#include "engine/ui/key_shortcut.h"

#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"

namespace engine {

REFLECT(KeyShortcut, FIELD(key), FIELD(onKey));

void KeyShortcut::Update() {
    if (key != resolvedName_) {
        resolvedName_ = key;
        const auto code = KeyCodeFromName(key);
        code_ = code.value_or(KeyCode::None);
        if (!code) Log::Error("Key shortcut on '{}': unknown key '{}'", gameObject().name(), key);
    }
    if (code_ == KeyCode::None) return;
    Button* button = GetComponent<Button>();
    // A button that cannot be pressed leaves the press to another shortcut.
    if (button != nullptr && (!button->isActiveAndEnabled() || !button->IsInteractable())) return;
    if (!Input::TakeKeyDown(code_)) return;
    if (button != nullptr) {
        button->Press();
    } else {
        onKey.Invoke();
    }
}

}  // namespace engine
