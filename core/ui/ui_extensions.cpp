/*
 * Turns a target rectangle or point into a scroll position, and reads or writes rectangle edges as
 * insets. For scrolling, world corners are first brought into the viewport's space. The offset
 * from the viewport's centre is then divided by the hidden length of the content and taken off the
 * current normalised position. Centring on a rectangle, jumping to a point and the lerped form
 * share that calculation and differ in how much of the way they go. The viewport must exist, since
 * it is dereferenced without a test.
 */
#include "core/ui/ui_extensions.h"

#include "engine/render/particle_system.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

#include <algorithm>

namespace {

float Axis(engine::Vector3 v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

const engine::RectTransform& ViewportOf(engine::ScrollRect& scrollRect) {
    return *scrollRect.viewRect();
}

// The normalised position that brings a point of the viewport's space to the viewport's centre.
float GoalFor(engine::ScrollRect& scrollRect, engine::Vector3 pointInViewport, int axis) {
    // With the view centre at 0, a point at 150 and 600 units of content hidden, distance is -150,
    // which normalises to -0.25. A current position of 0.5 therefore becomes 0.75. Clamping stops
    // targets near the content's edge from scrolling past its end; they then stay off centre.
    const engine::Bounds view = scrollRect.viewBounds();
    const float current = UIExtensions::GetCurrentScrollPosition(scrollRect, axis);
    const float distance = Axis(view.center, axis) - Axis(pointInViewport, axis);
    return Clamp01(current - UIExtensions::NormalizeScrollDistance(scrollRect, axis, distance));
}

void SetPosition(engine::ScrollRect& scrollRect, float value, int axis) {
    // Any axis other than 1 moves the horizontal position, the same choice
    // GetCurrentScrollPosition makes when reading.
    scrollRect.SetNormalizedPosition(value, axis == 1 ? 1 : 0);
}

}  // namespace

std::array<engine::Vector3, 4>& UIExtensions::corners() {
    // Created on first use and kept afterwards. TransformBoundsTo overwrites it for each non-null
    // source, so a reference to it holds those corners until the next such call.
    static std::array<engine::Vector3, 4> buffer;
    return buffer;
}

engine::Bounds UIExtensions::TransformBoundsTo(const engine::RectTransform* source,
                                               const engine::RectTransform& target) {
    if (!source) return {};
    corners() = source->GetWorldCorners();
    // The box starts as a single point at the first corner. Starting from a default box would pull
    // target's origin into the result.
    engine::Bounds bounds(target.InverseTransformPoint(corners()[0]), engine::Vector3{});
    for (std::size_t i = 1; i < 4; ++i)
        bounds.Encapsulate(target.InverseTransformPoint(corners()[i]));
    return bounds;
}

float UIExtensions::NormalizeScrollDistance(engine::ScrollRect& scrollRect, int axis, float distance) {
    const engine::RectTransform& viewport = ViewportOf(scrollRect);
    const engine::Bounds view = TransformBoundsTo(&viewport, viewport);
    const engine::Bounds content = TransformBoundsTo(scrollRect.content.Get(), viewport);
    // Extents are half sizes, hence the doubling. Content 1000 long in a viewport of 400 leaves
    // 600 hidden, so a distance of 150 gives 0.25.
    const float contentSize = scrollRect.content ? Axis(content.extents, axis) * 2.0f : 0.0f;
    const float hidden = contentSize - Axis(view.extents, axis) * 2.0f;
    return distance / hidden;
}

void UIExtensions::ScrollToCenter(engine::ScrollRect& scrollRect, const engine::RectTransform& target,
                                  int axis) {
    ScrollToPosition(scrollRect, TransformBoundsTo(&target, ViewportOf(scrollRect)).center, axis);
}

void UIExtensions::ScrollToCenterUsingLerp(engine::ScrollRect& scrollRect, float startingScrollPosition,
                                           float lerpAmount, const engine::RectTransform& target, int axis) {
    // The goal is worked out again on each call from the target's present place, while the start
    // comes from the caller, who must keep it fixed during one animation. From 0.2 to a goal of
    // 0.8, an amount of 0.5 gives 0.5.
    const float goal = GoalFor(scrollRect, TransformBoundsTo(&target, ViewportOf(scrollRect)).center, axis);
    SetPosition(scrollRect, startingScrollPosition + Clamp01(lerpAmount) * (goal - startingScrollPosition),
                axis);
}

void UIExtensions::ScrollToPosition(engine::ScrollRect& scrollRect, engine::Vector3 targetPosition,
                                    int axis) {
    SetPosition(scrollRect, GoalFor(scrollRect, targetPosition, axis), axis);
}

float UIExtensions::GetCurrentScrollPosition(engine::ScrollRect& scrollRect, int axis) {
    return axis == 1 ? scrollRect.verticalNormalizedPosition() : scrollRect.horizontalNormalizedPosition();
}

void UIExtensions::SetLeft(engine::RectTransform& rect, float value) {
    rect.SetOffsetMin({value, rect.OffsetMin().y});
}
float UIExtensions::GetLeft(const engine::RectTransform& rect) {
    return rect.OffsetMin().x;
}
void UIExtensions::SetRight(engine::RectTransform& rect, float value) {
    // Right and top are stored negated, so a positive inset moves the edge inwards: SetRight with
    // 20 stores -20, and GetRight returns 20. The other component is read back and written
    // unchanged.
    rect.SetOffsetMax({-value, rect.OffsetMax().y});
}
float UIExtensions::GetRight(const engine::RectTransform& rect) {
    return -rect.OffsetMax().x;
}
void UIExtensions::SetTop(engine::RectTransform& rect, float value) {
    rect.SetOffsetMax({rect.OffsetMax().x, -value});
}
float UIExtensions::GetTop(const engine::RectTransform& rect) {
    return -rect.OffsetMax().y;
}
void UIExtensions::SetBottom(engine::RectTransform& rect, float value) {
    rect.SetOffsetMin({rect.OffsetMin().x, value});
}
float UIExtensions::GetBottom(const engine::RectTransform& rect) {
    return rect.OffsetMin().y;
}

int UiHelpers::CountCornersVisibleFrom(const engine::RectTransform& rect, const engine::Camera*) {
    const float w = static_cast<float>(engine::Screen::width()),
                h = static_cast<float>(engine::Screen::height());
    int count = 0;
    for (const engine::Vector3& c : rect.GetWorldCorners()) {
        // The comparisons combine to a bool that adds 0 or 1. World corners are compared directly
        // with screen pixels, and a corner exactly on an edge counts as inside.
        count += c.x >= 0 && c.x <= w && c.y >= 0 && c.y <= h;
    }
    return count;
}

bool UiHelpers::IsPositionInVisibleInScreen(engine::Vector3 pos, const engine::Camera*,
                                            const engine::Bounds& screenBounds) {
    // Depth is ignored: x and y alone decide, with the box's edges included.
    const engine::Vector3 min = screenBounds.Min(), max = screenBounds.Max();
    return pos.x >= min.x && pos.x <= max.x && pos.y >= min.y && pos.y <= max.y;
}

void UiHelpers::SetEmission(engine::ParticleSystem& particleEffect, float emission) {
    particleEffect.emission.rateOverTime = emission;
}
