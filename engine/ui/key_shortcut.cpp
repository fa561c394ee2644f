#include "engine/ui/key_shortcut.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// Whether a click at the middle of the button's part on screen would reach it: a pop-up that covers the
// screen under it takes the clicks, and so its keys. Nothing hit at all (a button without a raycast
// graphic, or no layout yet) counts as reachable.
bool ReachableByPointer(const Button& button) {
    UISystem* ui = UISystem::current();
    const auto* rect = dynamic_cast<const RectTransform*>(&button.transform());
    if (ui == nullptr || rect == nullptr) return true;
    const auto corners = rect->GetWorldCorners();
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    const Vector2 at{(std::max(corners[0].x, 0.0f) + std::min(corners[2].x, w)) / 2,
                     (std::max(corners[0].y, 0.0f) + std::min(corners[2].y, h)) / 2};
    const SceneObject* hit = ui->RaycastTopmostNow(at);
    return hit == nullptr || hit->transform().IsChildOf(button.transform());
}

}  // namespace

REFLECT(KeyShortcut, FIELD(key), FIELD(onKey));

void KeyShortcut::Update() {
    if (key != resolvedName_) {
        resolvedName_ = key;
        const auto code = KeyCodeFromName(key);
        code_ = code.value_or(KeyCode::None);
        if (!code) Log::Error("Key shortcut on '{}': unknown key '{}'", gameObject().name(), key);
    }
    if (code_ == KeyCode::None || !Input::GetKeyDown(code_)) return;
    Button* button = GetComponent<Button>();
    // A button that cannot be pressed leaves the press to another shortcut.
    if (button != nullptr &&
        (!button->isActiveAndEnabled() || !button->IsInteractable() || !ReachableByPointer(*button)))
        return;
    if (!Input::TakeKeyDown(code_)) return;
    if (button != nullptr) {
        button->Press();
    } else {
        onKey.Invoke();
    }
}

}  // namespace engine
