/*
 * Computes sizes and positions for a row or column of children, one axis at a time. CalcBoxTotals
 * adds up what the children ask for along the stacking axis and takes the largest across it.
 * PlaceBoxChildren uses the stacking totals to shrink, stretch or align the children, and both
 * read each child through EffectiveChildSizes so that their sums agree.
 */
#include "engine/ui/box_layout.h"

#include <algorithm>

#include "engine/base/mathf.h"

namespace engine {

namespace {

bool Controls(const BoxLayoutSettings& s, int axis) {
    return axis == 0 ? s.childControlWidth : s.childControlHeight;
}
bool Expands(const BoxLayoutSettings& s, int axis) {
    return axis == 0 ? s.childForceExpandWidth : s.childForceExpandHeight;
}
// True when the axis is across the stacking direction (children share the whole inner size).
bool AcrossAxis(const BoxLayoutSettings& s, int axis) {
    return s.vertical != (axis == 1);
}
float Padding(const BoxLayoutSettings& s, int axis) {
    return static_cast<float>(axis == 0 ? s.padding.horizontal() : s.padding.vertical());
}
// Reads the anchor as a cell in a 3 by 3 grid numbered row by row: 5 gives 1.0 on x and 0.5 on y,
// so the order of the enum matters.
float AlignmentOnAxis(const BoxLayoutSettings& s, int axis) {
    const int a = static_cast<int>(s.childAlignment);
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}
// With size 100, padding 10 on both sides, 50 required and centre alignment, the surplus is 30 and
// the start 25. A negative surplus moves the start the other way.
float StartOffset(const BoxLayoutSettings& s, int axis, float containerSize, float requiredWithoutPadding) {
    const float surplus = containerSize - (requiredWithoutPadding + Padding(s, axis));
    const float lead = static_cast<float>(axis == 0 ? s.padding.left : s.padding.top);
    return lead + surplus * AlignmentOnAxis(s, axis);
}

}  // namespace

void EffectiveChildSizes(const BoxLayoutSettings& s, const BoxChild& c, int axis, float& min,
                         float& preferred, float& flexible) {
    if (!Controls(s, axis)) {
        min = c.currentSize[axis];
        preferred = min;
        flexible = 0;
    } else {
        min = c.min[axis];
        preferred = std::max(c.min[axis], c.preferred[axis]);
        flexible = c.flexible[axis];
    }
    // Applies to uncontrolled children too: their slot can grow while their own size stays.
    if (Expands(s, axis)) flexible = std::max(flexible, 1.0f);
}

BoxTotals CalcBoxTotals(const BoxLayoutSettings& s, const std::vector<BoxChild>& children, int axis) {
    const float pad = Padding(s, axis);
    BoxTotals t{pad, pad, 0};
    const bool across = AcrossAxis(s, axis);
    for (const BoxChild& c : children) {
        float mn, pr, fl;
        EffectiveChildSizes(s, c, axis, mn, pr, fl);
        if (across) {
            t.min = std::max(t.min, mn + pad);
            t.preferred = std::max(t.preferred, pr + pad);
            t.flexible = std::max(t.flexible, fl);
        } else {
            t.min += mn + s.spacing;
            t.preferred += pr + s.spacing;
            t.flexible += fl;
        }
    }
    // Each child added a spacing, one more than there are gaps; an empty group has none to take
    // back.
    if (!across && !children.empty()) {
        t.min -= s.spacing;
        t.preferred -= s.spacing;
    }
    t.preferred = std::max(t.min, t.preferred);
    return t;
}

std::vector<BoxPlacement> PlaceBoxChildren(const BoxLayoutSettings& s, const std::vector<BoxChild>& children,
                                           int axis, float containerSize) {
    std::vector<BoxPlacement> out;
    out.reserve(children.size());
    const bool control = Controls(s, axis);
    const float align = AlignmentOnAxis(s, axis);

    if (AcrossAxis(s, axis)) {
        const float inner = containerSize - Padding(s, axis);
        for (const BoxChild& c : children) {
            float mn, pr, fl;
            EffectiveChildSizes(s, c, axis, mn, pr, fl);
            // With 80 inside and a preferred size of 50, a flexible child gets 80 and any other
            // 50.
            const float required = Mathf::Clamp(inner, mn, fl > 0 ? containerSize : pr);
            const float start = StartOffset(s, axis, containerSize, required);
            if (control) {
                out.push_back({start, required, true});
            } else {
                out.push_back({start + (required - c.currentSize[axis]) * align, c.currentSize[axis], false});
            }
        }
        return out;
    }

    const BoxTotals totals = CalcBoxTotals(s, children, axis);
    float pos = static_cast<float>(axis == 0 ? s.padding.left : s.padding.top);
    float flexMultiplier = 0;
    const float surplus = containerSize - totals.preferred;
    if (surplus > 0) {
        if (totals.flexible == 0) {
            pos = StartOffset(s, axis, containerSize, totals.preferred - Padding(s, axis));
        } else {
            // A size of 200 with 160 preferred and a flexible total of 4 gives 10 per unit.
            flexMultiplier = surplus / totals.flexible;
        }
    }
    float minMaxLerp = 0;
    // Equal totals would divide by zero, and then each child's minimum is its preferred size
    // anyway. A container of 120 between totals of 80 and 160 puts every child halfway; below the
    // minimum total they stay at their minimum and overflow.
    if (totals.min != totals.preferred) {
        minMaxLerp = Mathf::Clamp01((containerSize - totals.min) / (totals.preferred - totals.min));
    }
    for (const BoxChild& c : children) {
        float mn, pr, fl;
        EffectiveChildSizes(s, c, axis, mn, pr, fl);
        const float size = Mathf::LerpUnclamped(mn, pr, minMaxLerp) + fl * flexMultiplier;
        if (control) {
            out.push_back({pos, size, true});
        } else {
            out.push_back({pos + (size - c.currentSize[axis]) * align, c.currentSize[axis], false});
        }
        // Advances by the slot rather than the child's own size, which may differ when the group
        // does not control it.
        pos += size + s.spacing;
    }
    return out;
}

}  // namespace engine
