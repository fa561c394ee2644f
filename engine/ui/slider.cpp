/*
 * Keeps a value within a range and shows it by moving the anchors of a fill and a handle. Pointer
 * input is turned into a 0..1 fraction of the track, mapped onto the range, and passed on as a
 * value; UpdateVisuals goes the other way, from value to fraction to anchors. Presses and drags
 * count only while the slider is interactable.
 */
#include "engine/ui/slider.h"

#include <cmath>

#include "engine/base/mathf.h"
#include "engine/scene/reflection.h"
#include "engine/ui/rect_transform.h"

namespace engine {

REFLECT(Slider, BASE(Selectable), FIELD(fillRect), FIELD(handleRect), FIELD(direction), FIELD(minValue),
        FIELD(maxValue), FIELD(wholeNumbers), FIELD(value), FIELD(onValueChanged), METHOD(SetValue));

namespace {
int AxisOf(SliderDirection d) {
    return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft ? 0 : 1;
}
bool Reversed(SliderDirection d) {
    return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}
}  // namespace

float Slider::ClampValue(float v) const {
    // The ends are sorted first, so a range given as 10 to 0 accepts the same values as 0 to 10.
    float c = Mathf::Clamp(v, Mathf::Min(minValue, maxValue), Mathf::Max(minValue, maxValue));
    if (wholeNumbers) c = std::round(c);
    return c;
}

void Slider::Set(float v, bool notify) {
    const float c = ClampValue(v);
    if (c == value) {
        // The picture can change while the value does not: 5 in 0..10 sits at 0.5, but at 0.25
        // once the maximum becomes 20. No event is sent for that.
        UpdateVisuals();
        return;
    }
    value = c;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value);
}

float Slider::normalizedValue() const {
    // A range of no width has no meaningful fraction, so it counts as the start.
    if (Mathf::Approximately(minValue, maxValue)) return 0.0f;
    return Mathf::InverseLerp(minValue, maxValue, ClampValue(value));
}

void Slider::SetNormalizedValue(float v) {
    SetValue(Mathf::Lerp(minValue, maxValue, v));
}

void Slider::SetMinValue(float v) {
    minValue = v;
    // Passing the current value through Set clamps it to the new range and notifies if that moved
    // it.
    Set(value, true);
}

void Slider::SetMaxValue(float v) {
    maxValue = v;
    Set(value, true);
}

// At 0.3 the fill spans 0 to 0.3 with the handle at 0.3; reversed, the fill spans 0.7 to 1 with
// the handle at 0.7. Anchors on the other axis are kept, and the setters run only on a real
// difference, since this is called every frame.
void Slider::UpdateVisuals() {
    const int axis = AxisOf(direction);
    const bool reversed = Reversed(direction);
    const float nv = normalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        Vector2 mn = fill->AnchorMin(), mx = fill->AnchorMax();
        mn[axis] = reversed ? 1.0f - nv : 0.0f;
        mx[axis] = reversed ? 1.0f : nv;
        if (mn != fill->AnchorMin()) fill->SetAnchorMin(mn);
        if (mx != fill->AnchorMax()) fill->SetAnchorMax(mx);
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vector2 mn = handle->AnchorMin(), mx = handle->AnchorMax();
        mn[axis] = mx[axis] = reversed ? 1.0f - nv : nv;
        if (mn != handle->AnchorMin()) handle->SetAnchorMin(mn);
        if (mx != handle->AnchorMax()) handle->SetAnchorMax(mx);
    }
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::LateUpdate() {
    // Picks up changes to value, range or direction that did not pass through Set.
    UpdateVisuals();
}

void Slider::UpdateDrag(const PointerEventData& data) {
    // The value follows the pointer across the fill's parent (or the slider itself).
    RectTransform* area = fillRect ? fillRect->ParentRectTransform() : nullptr;
    if (!area) area = dynamic_cast<RectTransform*>(&transform());
    if (!area) return;
    Vector2 local;
    if (!area->ScreenPointToLocalPoint(data.position, local)) return;
    const Rect r = area->GetRect();
    const int axis = AxisOf(direction);
    const float size = axis == 0 ? r.width : r.height;
    // Guards the division below against an area without extent.
    if (size <= 0) return;
    // Local points are relative to the pivot, so the rectangle's own edge is subtracted: with
    // width 200, left edge -100 and pointer at 50, t is 0.75, or 0.25 when reversed. Beyond the
    // ends it stays at 0 or 1.
    float t = Mathf::Clamp01(((axis == 0 ? local.x - r.x : local.y - r.y)) / size);
    if (Reversed(direction)) t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (IsInteractable()) UpdateDrag(data);
}

void Slider::OnDrag(PointerEventData& data) {
    if (IsInteractable()) UpdateDrag(data);
}

void Slider::OnInitializePotentialDrag(PointerEventData& data) {
    data.useDragThreshold = false;
}

}  // namespace engine
