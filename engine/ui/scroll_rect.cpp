/*
 * Moves a content rectangle inside a view by writing its anchored position. Drag events set the
 * position directly, and Step, run from LateUpdate, adds spring and inertia and reports changes.
 * Both measure the content in the view's local space through UpdateBounds, and CalculateOffset
 * turns those cached bounds into the correction that brings the content back to an edge. The
 * bounds must therefore be refreshed before an offset is computed. Step also compares against a
 * snapshot of the last reported state, which supplies the drag velocity too.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>

#include "engine/base/mathf.h"
#include "engine/scene/reflection.h"
#include "engine/scene/time.h"
#include "engine/ui/rect_transform.h"

namespace engine {

REFLECT(ScrollRect, FIELD(content), FIELD(viewport), FIELD(horizontal), FIELD(vertical), FIELD(movementType),
        FIELD(elasticity), FIELD(inertia), FIELD(decelerationRate), FIELD(onValueChanged));

namespace {
bool SameBounds(const Bounds& a, const Bounds& b) {
    return a.center == b.center && a.extents == b.extents;
}

// How far an elastic drag past the edge actually moves: approaches the view size, never passes it.
float RubberDelta(float overStretching, float viewSize) {
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           Mathf::Sign(overStretching);
}
}  // namespace

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    return dynamic_cast<RectTransform*>(&transform());
}

// Refreshes both cached bounds. The content's corners go through world space into the view's
// space, so its scale and rotation count, and the result is the box around all four corners.
// Without a view the old bounds stay; without content they become empty.
void ScrollRect::UpdateBounds() {
    RectTransform* view = viewRect();
    RectTransform* c = content.Get();
    if (!view) return;
    const Rect vr = view->GetRect();
    viewBounds_ =
        Bounds(Vector3(vr.x + vr.width * 0.5f, vr.y + vr.height * 0.5f, 0), Vector3(vr.width, vr.height, 0));
    if (!c) {
        contentBounds_ = Bounds();
        return;
    }
    const auto corners = c->GetWorldCorners();
    Vector3 mn = view->InverseTransformPoint(corners[0]), mx = mn;
    for (int i = 1; i < 4; ++i) {
        const Vector3 p = view->InverseTransformPoint(corners[i]);
        mn = Vector3::Min(mn, p);
        mx = Vector3::Max(mx, p);
    }
    Bounds b;
    b.SetMinMax(mn, mx);
    // Content smaller than the view counts as view-sized, placed by its pivot.
    Vector3 size = b.Size(), centre = b.center;
    const Vector2 pivot = c->Pivot();
    const Vector3 excess = viewBounds_.Size() - size;
    // The padding keeps the pivot side in place. For a view of 0..100 and content of 0..40 with
    // pivot 0, the excess is 60, the centre moves from 20 to 50, and the bounds become 0..100.
    if (excess.x > 0) {
        centre.x -= excess.x * (pivot.x - 0.5f);
        size.x = viewBounds_.Size().x;
    }
    if (excess.y > 0) {
        centre.y -= excess.y * (pivot.y - 0.5f);
        size.y = viewBounds_.Size().y;
    }
    contentBounds_ = Bounds(centre, size);
}

Bounds ScrollRect::viewBounds() {
    UpdateBounds();
    return viewBounds_;
}

Bounds ScrollRect::contentBounds() {
    UpdateBounds();
    return contentBounds_;
}

// Returns the extra move needed after shifting the cached content bounds by delta, or zero while
// they cover the view. With a view of 0..100 and content at 10..210, the gap on the left gives
// -10. The 0.001 tolerance keeps rounding noise from counting as a gap, and a switched-off axis
// yields zero.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Vector3 mn = contentBounds_.Min(), mx = contentBounds_.Max();
    const Vector3 vmn = viewBounds_.Min(), vmx = viewBounds_.Max();
    if (horizontal) {
        mn.x += delta.x;
        mx.x += delta.x;
        const float maxOffset = vmx.x - mx.x, minOffset = vmn.x - mn.x;
        if (minOffset < -0.001f) {
            offset.x = minOffset;
        } else if (maxOffset > 0.001f) {
            offset.x = maxOffset;
        }
    }
    if (vertical) {
        mn.y += delta.y;
        mx.y += delta.y;
        const float maxOffset = vmx.y - mx.y, minOffset = vmn.y - mn.y;
        if (maxOffset > 0.001f) {
            offset.y = maxOffset;
        } else if (minOffset < -0.001f) {
            offset.y = minOffset;
        }
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    const Vector2 current = c->AnchoredPosition();
    // A switched-off axis keeps its present position, whatever the caller computed.
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    if (position.x != current.x || position.y != current.y) {
        c->SetAnchoredPosition(position);
        // Later reads in the same step, such as the change test in Step, need bounds that match
        // the new position.
        UpdateBounds();
    }
}

Vector2 ScrollRect::normalizedPosition() {
    UpdateBounds();
    Vector2 out;
    for (int axis = 0; axis < 2; ++axis) {
        const float cs = contentBounds_.Size()[axis], vs = viewBounds_.Size()[axis];
        const float cmin = contentBounds_.Min()[axis], vmin = viewBounds_.Min()[axis];
        // Nothing is hidden on this axis, so dividing by the size difference would be meaningless;
        // the answer is just one end or the other.
        if (cs <= vs || Mathf::Approximately(cs, vs)) {
            out[axis] = vmin > cmin ? 1.0f : 0.0f;
        } else {
            // With a view of 0..100 and content at -50..250, 50 of the 200 hidden units lie before
            // the view, which gives 0.25.
            out[axis] = (vmin - cmin) / (cs - vs);
        }
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 v) {
    SetNormalizedPosition(v.x, 0);
    SetNormalizedPosition(v.y, 1);
}

// Inverse of normalizedPosition: with 200 units hidden, 0.25 puts the content's lower edge 50
// below the view's. The value is not clamped, so one outside 0..1 scrolls past the edge. A move
// also stops the velocity on that axis; a change of 0.01 or less leaves everything as it was.
void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* c = content.Get();
    if (!c) return;
    UpdateBounds();
    const float hidden = contentBounds_.Size()[axis] - viewBounds_.Size()[axis];
    const float wantedMin = viewBounds_.Min()[axis] - value * hidden;
    const float change = wantedMin - contentBounds_.Min()[axis];
    if (std::fabs(change) > 0.01f) {
        Vector2 p = c->AnchoredPosition();
        p[axis] += change;
        c->SetAnchoredPosition(p);
        velocity_[axis] = 0;
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    velocity_ = Vector2::zero();
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    RectTransform* view = viewRect();
    if (!view || !content) return;
    UpdateBounds();
    Vector2 local;
    if (!view->ScreenPointToLocalPoint(data.position, local)) return;
    // Both start points are fixed here, and OnDrag measures from them. If the view's plane cannot
    // be hit, no drag begins.
    pointerStartLocal_ = local;
    contentStartPosition_ = content->AnchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    RectTransform* view = viewRect();
    if (!dragging_ || !view || !content) return;
    Vector2 local;
    if (!view->ScreenPointToLocalPoint(data.position, local)) return;
    UpdateBounds();
    // Measured from the start of the drag rather than from the last event, so the rubber
    // resistance does not build up from one event to the next.
    Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
    const Vector2 offset = CalculateOffset(position - content->AnchoredPosition());
    // This puts the content exactly at the edge; the elastic case below then lets it out again by
    // the damped amount.
    position += offset;
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.Size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.Size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::UpdatePrevData() {
    prevPosition_ = content ? content->AnchoredPosition() : Vector2::zero();
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
    hasPrev_ = true;
}

void ScrollRect::OnEnable() {
    UpdateBounds();
    UpdatePrevData();
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = Vector2::zero();
}

void ScrollRect::LateUpdate() {
    Step(Time::unscaledDeltaTime());
}

// With dt at 0 nothing moves, but changes made elsewhere to the content or view are still
// reported.
void ScrollRect::Step(float dt) {
    RectTransform* c = content.Get();
    if (!c) return;
    UpdateBounds();
    const Vector2 offset = CalculateOffset(Vector2::zero());
    if (dt > 0 && !dragging_ && (offset != Vector2::zero() || velocity_ != Vector2::zero())) {
        Vector2 position = c->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            // The spring works even with inertia off. SmoothDamp updates speed in place, so it has
            // to be stored back for the next step to continue smoothly.
            if (movementType == MovementType::Elastic && offset[axis] != 0) {
                float speed = velocity_[axis];
                position[axis] = Mathf::SmoothDamp(position[axis], position[axis] + offset[axis], speed,
                                                   elasticity, Mathf::Infinity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                velocity_[axis] = speed;
            } else if (inertia) {
                // The power makes the slowdown independent of frame rate: at 0.135, a velocity of
                // 1000 falls to about 367 after half a second. Below 1 unit per second it is cut
                // to zero, which ends the motion.
                velocity_[axis] *= std::pow(decelerationRate, dt);
                if (std::fabs(velocity_[axis]) < 1) velocity_[axis] = 0;
                position[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            // The correction is computed for the position about to be set, so the content is not
            // placed past the edge first.
            const Vector2 clampOffset = CalculateOffset(position - c->AnchoredPosition());
            position += clampOffset;
        }
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0) {
        // Needs the previous snapshot, so it must run before UpdatePrevData below. Blending by dt
        // * 10, about a sixth per frame at 60 frames per second, evens out the velocity left at
        // release.
        const Vector2 newVelocity = (c->AnchoredPosition() - prevPosition_) / dt;
        velocity_ = Vector2::Lerp(velocity_, newVelocity, dt * 10);
    }
    if (!hasPrev_ || !SameBounds(viewBounds_, prevViewBounds_) ||
        !SameBounds(contentBounds_, prevContentBounds_) || c->AnchoredPosition() != prevPosition_) {
        // The first snapshot is taken silently. It is stored before the handlers run, so if one of
        // them moves the content, the next Step sees that as a new change.
        const bool report = hasPrev_;
        UpdatePrevData();
        if (report) onValueChanged.Invoke(normalizedPosition());
    }
}

}  // namespace engine
