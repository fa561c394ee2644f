#pragma once

#include "engine/base/bounds.h"
#include "engine/base/vector2.h"
#include "engine/base/vector3.h"

#include <array>

namespace engine {
class Camera;
class ParticleSystem;
class RectTransform;
class ScrollRect;
}  // namespace engine

// Scrolling a scroll view to a child and the edge offsets of interface rectangles. Axes: 0 x, 1 y, 2 z.
class UIExtensions {
public:
    // One shared buffer for TransformBoundsTo.
    static std::array<engine::Vector3, 4>& corners();

    // The box in target's local space around source's four world corners; empty at the origin without source.
    static engine::Bounds TransformBoundsTo(const engine::RectTransform* source,
                                            const engine::RectTransform& target);
    // distance / (content size - viewport size) along the axis, both in the viewport's space.
    static float NormalizeScrollDistance(engine::ScrollRect& scrollRect, int axis, float distance);
    // Brings the target's centre to the viewport's centre.
    static void ScrollToCenter(engine::ScrollRect& scrollRect, const engine::RectTransform& target, int axis);
    static void ScrollToCenterUsingLerp(engine::ScrollRect& scrollRect, float startingScrollPosition,
                                        float lerpAmount, const engine::RectTransform& target, int axis);
    // As ScrollToCenter, for a point in the viewport's space.
    static void ScrollToPosition(engine::ScrollRect& scrollRect, engine::Vector3 targetPosition, int axis);
    static float GetCurrentScrollPosition(engine::ScrollRect& scrollRect, int axis);

    static void SetLeft(engine::RectTransform& rect, float value);
    static float GetLeft(const engine::RectTransform& rect);
    static void SetRight(engine::RectTransform& rect, float value);
    static float GetRight(const engine::RectTransform& rect);
    static void SetTop(engine::RectTransform& rect, float value);
    static float GetTop(const engine::RectTransform& rect);
    static void SetBottom(engine::RectTransform& rect, float value);
    static float GetBottom(const engine::RectTransform& rect);
};

// Screen visibility of interface rectangles (the camera is not used) and particle emission.
class UiHelpers {
public:
    // How many of the rectangle's four world corners lie inside (0, 0)..(screen width, screen height).
    static int CountCornersVisibleFrom(const engine::RectTransform& rect, const engine::Camera* camera);
    static bool IsFullyVisibleFrom(const engine::RectTransform& rect, const engine::Camera* camera) {
        return CountCornersVisibleFrom(rect, camera) == 4;
    }
    static bool IsVisibleFrom(const engine::RectTransform& rect, const engine::Camera* camera) {
        return CountCornersVisibleFrom(rect, camera) > 0;
    }
    static bool IsPositionInVisibleInScreen(engine::Vector3 pos, const engine::Camera* camera,
                                            const engine::Bounds& screenBounds);
    // Constant emission rate over time, particles per second.
    static void SetEmission(engine::ParticleSystem& particleEffect, float emission);
};
