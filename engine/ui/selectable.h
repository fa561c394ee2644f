#pragma once
// Base of the interactive widgets: the interactable switch (also turned off by a canvas group above) and
// the colour tint of the target graphic by state, faded over fadeDuration seconds of real time.

#include "engine/base/color.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/ui/event_system.h"

namespace engine {

class Graphic;

enum class SelectableTransition { None = 0, ColorTint = 1 };
enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    bool interactable = true;
    SelectableTransition transition = SelectableTransition::ColorTint;
    Ref<Graphic> targetGraphic;  // defaults to a graphic on the same object
    Color normalColor = Color::white();
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.0f};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;  // seconds of real time

    // interactable, and no canvas group above says otherwise.
    bool IsInteractable() const;
    SelectionState currentSelectionState() const;

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // Applies the tint for the current state (instantly when instant is set).
    void RefreshTransition(bool instant);

private:
    int pressCount_ = 0;
    int hoverCount_ = 0;
    Color fadeFrom_ = Color::white();
    Color fadeTo_ = Color::white();
    float fadeTime_ = 0;
    bool hasTarget_ = false;
    bool targetResolved_ = false;
};

}  // namespace engine
