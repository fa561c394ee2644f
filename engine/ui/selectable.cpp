/*
 * Derives one state from the interactable switch and counts of presses and hovers, and fades the
 * target graphic's tint towards that state's colour. Pointer events change the counts and call
 * RefreshTransition, which picks the colour and starts a fade; Update then advances it. Update
 * also refreshes first, because a canvas group or a direct write to interactable raises no event
 * here.
 */
#include "engine/ui/selectable.h"

#include "engine/base/mathf.h"
#include "engine/scene/reflection.h"
#include "engine/scene/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace engine {

REFLECT(Selectable, FIELD(interactable), FIELD(transition), FIELD(targetGraphic), FIELD(normalColor),
        FIELD(highlightedColor), FIELD(pressedColor), FIELD(disabledColor), FIELD(colorMultiplier),
        FIELD(fadeDuration));

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::InteractableAt(transform());
}

// The order sets the priority: disabled hides a press, and a press hides a hover.
SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pressCount_ > 0) return SelectionState::Pressed;
    if (hoverCount_ > 0) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic.Reset(GetComponent<Graphic>());
    targetResolved_ = targetGraphic.Get() != nullptr;
}

void Selectable::OnEnable() {
    RefreshTransition(true);
}

void Selectable::OnDisable() {
    // A press or hover still open at this point must not carry over into the next enable.
    pressCount_ = 0;
    hoverCount_ = 0;
    if (Graphic* g = targetGraphic.Get()) g->SetTintColor(Color::white());
}

void Selectable::OnPointerDown(PointerEventData&) {
    // Counts rather than flags: with two presses held, the state stays Pressed until both are
    // released.
    ++pressCount_;
    RefreshTransition(false);
}

void Selectable::OnPointerUp(PointerEventData&) {
    // A release without a counted press, for example after OnDisable cleared the count, must not
    // push it below zero.
    if (pressCount_ > 0) --pressCount_;
    RefreshTransition(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    ++hoverCount_;
    RefreshTransition(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    if (hoverCount_ > 0) --hoverCount_;
    RefreshTransition(false);
}

void Selectable::RefreshTransition(bool instant) {
    if (!targetResolved_) {
        // A graphic added after the selectable still becomes its target.
        if (!targetGraphic) targetGraphic.Reset(GetComponent<Graphic>());
        targetResolved_ = targetGraphic.Get() != nullptr;
    }
    Graphic* g = targetGraphic.Get();
    if (!g || transition != SelectableTransition::ColorTint) return;
    Color target = normalColor;
    switch (currentSelectionState()) {
        case SelectionState::Normal:
            break;
        case SelectionState::Highlighted:
            target = highlightedColor;
            break;
        case SelectionState::Pressed:
            target = pressedColor;
            break;
        case SelectionState::Disabled:
            target = disabledColor;
            break;
    }
    target = target * colorMultiplier;
    // Update comes through here every frame; without this return each call would restart the fade
    // and it would never finish.
    if (hasTarget_ && target == fadeTo_) return;
    hasTarget_ = true;
    // Starting from the tint now showing avoids a jump when a fade is interrupted halfway.
    fadeFrom_ = g->tintColor();
    fadeTo_ = target;
    fadeTime_ = 0;
    if (instant || fadeDuration <= 0) {
        // Marks the fade as finished, so Update leaves the tint alone.
        fadeTime_ = fadeDuration;
        g->SetTintColor(target);
    }
}

void Selectable::Update() {
    RefreshTransition(false);  // interactable may have changed
    Graphic* g = targetGraphic.Get();
    if (!g || transition != SelectableTransition::ColorTint || fadeTime_ >= fadeDuration) return;
    fadeTime_ += Time::unscaledDeltaTime();
    g->SetTintColor(Color::Lerp(fadeFrom_, fadeTo_, fadeDuration > 0 ? fadeTime_ / fadeDuration : 1.0f));
}

}  // namespace engine
