#pragma once
// A value between minValue and maxValue shown by a fill rectangle (and an optional handle) and set by
// dragging. SetValue clamps (and rounds with wholeNumbers) and raises onValueChanged when the value changes.

#include "engine/scene/ref.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class RectTransform;

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    Ref<RectTransform> fillRect;    // stretched from the start to the value along the direction
    Ref<RectTransform> handleRect;  // placed at the value
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    float value = 0.0f;  // authored start value; set through SetValue to raise the event
    UiEvent<float> onValueChanged;

    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float v);
    void SetMinValue(float v);
    void SetMaxValue(float v);
    // Moves the fill and handle to the value.
    void UpdateVisuals();

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    void Set(float v, bool notify);
    float ClampValue(float v) const;
    void UpdateDrag(const PointerEventData& data);
};

}  // namespace engine
