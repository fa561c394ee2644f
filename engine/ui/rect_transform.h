#pragma once
// The transform of a UI object: a rectangle placed by anchors in its parent's rectangle. It replaces the
// object's Transform (AddComponent<RectTransform>() keeps pose, parent and children) and drives the local
// position from the anchored position; a local position set through Transform is taken back as the
// anchored position at the next read, so tweens of the plain transform keep working.
//
// Units are canvas units; under a screen-space canvas world space is screen pixels (origin bottom-left).

#include <array>

#include "engine/base/rect.h"
#include "engine/base/vector2.h"
#include "engine/base/vector3.h"
#include "engine/scene/reflection.h"
#include "engine/scene/transform.h"

namespace engine {

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    RectTransform();

    // Normalised positions in the parent's rectangle (0,0 bottom-left, 1,1 top-right).
    Vector2 AnchorMin() const { return anchorMin; }
    void SetAnchorMin(Vector2 v);
    Vector2 AnchorMax() const { return anchorMax; }
    void SetAnchorMax(Vector2 v);
    // Normalised point of this rectangle that the anchored position places (and that rotation turns about).
    Vector2 Pivot() const { return pivot; }
    void SetPivot(Vector2 v);
    // Size minus the size spanned by the anchors.
    Vector2 SizeDelta() const { return sizeDelta; }
    void SetSizeDelta(Vector2 v);
    // Pivot relative to the anchors' reference point.
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    // Lower-left corner relative to the lower-left anchor; upper-right corner relative to the upper-right
    // one.
    Vector2 OffsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 OffsetMax() const;
    void SetOffsetMax(Vector2 v);

    // The rectangle in local space (the pivot at the origin).
    Rect GetRect() const;
    Vector2 Size() const;
    // Corners in local or world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;
    void GetWorldCorners(Vector3 (&out)[4]) const;

    // Keeps the anchors, makes the rectangle this size along the axis.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors the rectangle to one parent edge at an inset with a size (what layout groups use).
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Screen pixel to this rectangle's local space, through its plane; false when the plane is edge-on.
    bool ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& localPoint) const;
    bool ContainsScreenPoint(Vector2 screenPoint) const;

    // Parent's rectangle in the parent's local space; a zero rectangle when the parent is not a
    // RectTransform.
    Rect ParentRect() const;
    RectTransform* ParentRectTransform() const;

    // Brings the local position in line with the anchored position (or takes back a local position set from
    // outside), here and below. The UI system calls it every frame before layout.
    void SyncHierarchy();

private:
    friend class Canvas;
    REFLECT_ACCESS;

    void Sync() const;
    void SyncIn(const Rect& parentRect) const;  // parentRect: ParentRect(), already known
    void SyncHierarchyIn(const Rect& parentRect);
    void Apply();         // after a change of anchors, pivot or anchored position
    void ApplyResized();  // after a change of size: children move too
    Vector2 AnchorReference(const Rect& parentRect) const;

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};
    mutable Vector2 anchoredPosition{0.0f, 0.0f};
    mutable Vector2 appliedLocal_;
    mutable bool applied_ = false;
};

}  // namespace engine
