#pragma once
// A scroll view: the content rectangle moves inside the viewport when dragged, keeps moving with inertia
// (velocity multiplied by decelerationRate every second) and springs back inside the bounds (Elastic, with
// elasticity as the smoothing time in seconds) or stops at them (Clamped). Runs on real time.
// normalizedPosition is 0..1 per axis: (0, 0) shows the content's bottom-left, (1, 1) its top-right.

#include "engine/base/bounds.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_event.h"

namespace engine {

class RectTransform;

enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // none: the scroll view's own rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    UiEvent<Vector2> onValueChanged;

    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = Vector2::zero(); }
    bool isDragging() const { return dragging_; }

    Vector2 normalizedPosition();
    void SetNormalizedPosition(Vector2 v);
    float horizontalNormalizedPosition() { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }
    void SetNormalizedPosition(float v, int axis);

    RectTransform* viewRect() const;
    // Viewport and content bounds in the viewport's local space.
    Bounds viewBounds();
    Bounds contentBounds();

    // One step of inertia and elasticity (LateUpdate calls it with the real frame time).
    void Step(float unscaledDeltaTime);

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void UpdateBounds();
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    void UpdatePrevData();

    Bounds viewBounds_;
    Bounds contentBounds_;
    Bounds prevViewBounds_;
    Bounds prevContentBounds_;
    Vector2 prevPosition_;
    Vector2 velocity_;
    Vector2 pointerStartLocal_;
    Vector2 contentStartPosition_;
    bool dragging_ = false;
    bool hasPrev_ = false;
};

}  // namespace engine
