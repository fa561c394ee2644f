/*
 * Keeps a rectangle's layout fields and its transform's local position in agreement. The size
 * follows from the parent's size, the anchors and sizeDelta; the position is a reference point
 * between the anchors plus anchoredPosition. Sync compares the local position with the one last
 * applied to tell whether the transform was moved directly or the layout changed, and updates the
 * other side. Setters call Sync first, change a field, then write the position back with Apply, or
 * with ApplyResized when descendants depend on the change.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"

namespace engine {

RectTransform::RectTransform() = default;

RectTransform* RectTransform::ParentRectTransform() const {
    return ComponentCast<RectTransform>(Parent());
}

Vector2 RectTransform::Size() const {
    const RectTransform* parent = ParentRectTransform();
    const Vector2 parentSize = parent ? parent->Size() : Vector2::zero();
    // With a parent 400 wide, anchors at 0.25 and 0.75 and a sizeDelta of -20, the width is 400 *
    // 0.5 - 20 = 180. Without a parent rectangle the size is sizeDelta alone.
    return parentSize * (anchorMax - anchorMin) + sizeDelta;
}

Rect RectTransform::GetRect() const {
    const Vector2 size = Size();
    // Local space has its origin at the pivot: a width of 100 with pivot 0.25 spans -25 to 75.
    return Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
}

Rect RectTransform::ParentRect() const {
    const RectTransform* parent = ParentRectTransform();
    return parent ? parent->GetRect() : Rect(0, 0, 0, 0);
}

// The point between the anchors at the pivot's fraction. For a parent spanning -200 to 200,
// anchors 0.25 and 0.75 and pivot 0.5, a.x is 0.5 and the reference x is 0.
Vector2 RectTransform::AnchorReference(const Rect& pr) const {
    const Vector2 a = anchorMin + (anchorMax - anchorMin) * pivot;
    return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
}

void RectTransform::Sync() const {
    SyncIn(ParentRect());
}

void RectTransform::SyncIn(const Rect& parentRect) const {
    auto* self = const_cast<RectTransform*>(this);
    const Vector3 local = LocalPosition();
    const Vector2 ref = AnchorReference(parentRect);
    // A local position other than the last applied one means the transform was moved directly, and
    // that move wins: with a reference of 50 and 60 applied, a move to 75 makes anchoredPosition
    // 25. Before the first apply there is nothing to compare with, so the stored anchoredPosition
    // wins.
    if (applied_ && (local.x != appliedLocal_.x || local.y != appliedLocal_.y)) {
        anchoredPosition = {local.x - ref.x, local.y - ref.y};
    } else {
        const Vector2 want = ref + anchoredPosition;
        if (want.x != local.x || want.y != local.y) self->SetLocalPosition({want.x, want.y, local.z});
    }
    // Read back instead of taken from want, because the next test is an exact comparison with what
    // LocalPosition reports.
    const Vector3 now = LocalPosition();
    appliedLocal_ = {now.x, now.y};
    applied_ = true;
}

void RectTransform::SyncHierarchy() {
    SyncHierarchyIn(ParentRect());
}

void RectTransform::SyncHierarchyIn(const Rect& parentRect) {
    SyncIn(parentRect);
    // The same sum as Size(), from the parent's size handed down instead of read up the chain each time;
    // syncing moves rectangles but never resizes them.
    const Vector2 size = Vector2(parentRect.width, parentRect.height) * (anchorMax - anchorMin) + sizeDelta;
    const Rect own(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
    // Hidden branches wait until they are shown: their getters sync on their own, and the pass after they
    // are shown lines them up before anything draws or hits them.
    for (Transform* child : Children()) {
        auto* rt = ComponentCast<RectTransform>(child);
        if (rt != nullptr && child->gameObject().activeSelf()) rt->SyncHierarchyIn(own);
    }
}

// Here the fields win without a check, so callers sync first; otherwise a direct move of the
// transform would be overwritten.
void RectTransform::Apply() {
    const Vector3 local = LocalPosition();
    const Vector2 want = AnchorReference(ParentRect()) + anchoredPosition;
    if (want.x != local.x || want.y != local.y) SetLocalPosition({want.x, want.y, local.z});
    const Vector3 now = LocalPosition();
    appliedLocal_ = {now.x, now.y};
    applied_ = true;
}

// Walks hidden children too, unlike SyncHierarchyIn. Each child syncs against the new parent
// rectangle, so one that was moved directly keeps its local position.
void RectTransform::ApplyResized() {
    Apply();
    for (Transform* child : Children()) {
        if (auto* rt = ComponentCast<RectTransform>(child)) {
            rt->Sync();
            rt->ApplyResized();
        }
    }
}

void RectTransform::SetAnchorMin(Vector2 v) {
    // Has to come before the change, so that a direct move is converted with the old anchors.
    Sync();
    anchorMin = v;
    ApplyResized();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    Sync();
    anchorMax = v;
    ApplyResized();
}

// anchoredPosition is kept, so the rectangle itself shifts: with both anchors on one point and a
// width of 100, going from pivot 0 to 1 moves it 100 to the left.
void RectTransform::SetPivot(Vector2 v) {
    Sync();
    pivot = v;
    ApplyResized();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    Sync();
    sizeDelta = v;
    ApplyResized();
}

Vector2 RectTransform::AnchoredPosition() const {
    Sync();
    return anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    Sync();
    anchoredPosition = v;
    Apply();
}

// Distance from the lower-left anchor to the lower-left corner; the parent's size cancels out of
// the sum.
Vector2 RectTransform::OffsetMin() const {
    return AnchoredPosition() - Vector2::Scale(sizeDelta, pivot);
}

Vector2 RectTransform::OffsetMax() const {
    return AnchoredPosition() + Vector2::Scale(sizeDelta, Vector2::one() - pivot);
}

// Moves the lower-left corner and leaves the upper-right one in place. With sizeDelta 100, pivot
// 0.5 and position 0, going from -50 to -30 gives sizeDelta 80 and position 10, and OffsetMax
// stays 10 + 40 = 50.
void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 change = v - OffsetMin();
    Sync();
    sizeDelta -= change;
    anchoredPosition += Vector2::Scale(change, Vector2::one() - pivot);
    ApplyResized();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 change = v - OffsetMax();
    Sync();
    sizeDelta += change;
    // Shifting by the pivot's share of the change keeps OffsetMin where it was.
    anchoredPosition += Vector2::Scale(change, pivot);
    ApplyResized();
}

// The order is bottom-left, top-left, top-right, bottom-right; ContainsScreenPoint takes its edges
// from these indices.
std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = GetRect();
    return {Vector3(r.x, r.y, 0), Vector3(r.x, r.y + r.height, 0), Vector3(r.x + r.width, r.y + r.height, 0),
            Vector3(r.x + r.width, r.y, 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    // Ancestors first, so that their positions follow their anchors too.
    for (const RectTransform* p = this; p; p = p->ParentRectTransform())
        p->Sync();
    std::array<Vector3, 4> c = GetLocalCorners();
    for (Vector3& v : c)
        v = TransformPoint(v);
    return c;
}

void RectTransform::GetWorldCorners(Vector3 (&out)[4]) const {
    const auto c = GetWorldCorners();
    for (int i = 0; i < 4; ++i)
        out[i] = c[i];
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const Vector2 parentSize = ParentRectTransform() ? ParentRectTransform()->Size() : Vector2::zero();
    Vector2 sd = sizeDelta;
    // Size() solved for sizeDelta: 300 wanted in a parent of 400 with anchors 0.25 and 0.75 gives
    // 300 - 200 = 100. The pivot stays in place and the rectangle grows around it.
    sd[i] = size - parentSize[i] * (anchorMax[i] - anchorMin[i]);
    SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.0f : 0.0f;
    // Needed before the early return below, which would otherwise miss a direct move and leave the
    // child displaced.
    Sync();
    // Distance from the edge to the pivot, negative from the top or right. Inset 10, size 40 and
    // pivot 0.5 give 30 from the left and -30 from the top.
    const float position = end ? -inset - size * (1.0f - pivot[axis]) : inset + size * pivot[axis];
    // Layout groups set every child every frame, mostly to where it already is: then nothing below it
    // moves, and the walk of its subtree is skipped.
    if (anchorMin[axis] == anchor && anchorMax[axis] == anchor && sizeDelta[axis] == size &&
        anchoredPosition[axis] == position)
        return;
    anchorMin[axis] = anchor;
    anchorMax[axis] = anchor;
    sizeDelta[axis] = size;
    anchoredPosition[axis] = position;
    ApplyResized();
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& localPoint) const {
    for (const RectTransform* p = this; p; p = p->ParentRectTransform())
        p->Sync();
    // The point seen straight along +z, through the rectangle's plane.
    const Vector3 origin = TransformPoint(Vector3::zero());
    const Vector3 normal = Rotation() * Vector3::forward();
    // A rectangle seen edge-on has no single crossing point, so localPoint is left untouched.
    if (std::fabs(normal.z) < 1e-5f) return false;
    const Vector3 start(screenPoint.x, screenPoint.y, 0);
    // Solves for the depth at which the line meets the plane; start lies at z 0, so t is the hit's
    // z.
    const float t = Vector3::Dot(origin - start, normal) / normal.z;
    const Vector3 hit(screenPoint.x, screenPoint.y, t);
    const Vector3 local = InverseTransformPoint(hit);
    localPoint = {local.x, local.y};
    // localPoint has been written even when this is false, so callers must test the result first.
    return std::isfinite(local.x) && std::isfinite(local.y);
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    // A rectangle scaled to nothing covers no point (its inverse would map every point onto its pivot).
    const auto corners = GetWorldCorners();
    const Vector3 across = corners[3] - corners[0];
    const Vector3 up = corners[1] - corners[0];
    // The cross product is the area of the rectangle as seen on screen.
    if (std::fabs(across.x * up.y - across.y * up.x) < 1e-6f) return false;
    Vector2 p;
    if (!ScreenPointToLocalPoint(screenPoint, p)) return false;
    const Rect r = GetRect();
    // Edges count as inside, so two rectangles that touch both contain a point on the shared edge.
    // A negative width or height contains nothing.
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

}  // namespace engine

namespace engine {
REFLECT(RectTransform, FIELD(anchorMin), FIELD(anchorMax), FIELD(pivot), FIELD(sizeDelta),
        FIELD(anchoredPosition));
}  // namespace engine
