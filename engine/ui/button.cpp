/*
 * Keeps the set of pointers held on the button and raises onPress when it first fills and
 * onRelease when it empties.
 */
#include "engine/ui/button.h"

#include "engine/scene/reflection.h"

namespace engine {

REFLECT(Button, BASE(Selectable), FIELD(onClick), FIELD(onPress), FIELD(onRelease), METHOD(Press));

void Button::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (!IsInteractable()) return;
    const bool first = heldBy_.empty();
    if (heldBy_.insert(data.pointerId).second && first) onPress.Invoke();
}

// Not gated on IsInteractable, so a press made earlier still gets its release.
void Button::OnPointerUp(PointerEventData& data) {
    Selectable::OnPointerUp(data);
    if (heldBy_.erase(data.pointerId) > 0 && heldBy_.empty()) onRelease.Invoke();
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnDisable() {
    Selectable::OnDisable();
    if (!heldBy_.empty()) {
        // Cleared first, so handlers already see isHeld as false.
        heldBy_.clear();
        onRelease.Invoke();
    }
}

}  // namespace engine
