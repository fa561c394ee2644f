#pragma once
// Arithmetic of the horizontal and vertical layout groups, independent of scene objects: sizes of the
// children along each axis and their placement inside the container.

#include <vector>

#include "engine/ui/text_layout.h"

namespace engine {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

struct BoxLayoutSettings {
    bool vertical = false;  // stacking axis: false = x (horizontal group), true = y
    RectOffset padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = false, childControlHeight = false;
    bool childForceExpandWidth = true, childForceExpandHeight = true;
};

// What a child asks for along one axis (from a layout element, or its current size when not controlled).
struct BoxChild {
    float min[2] = {0, 0};
    float preferred[2] = {0, 0};
    float flexible[2] = {0, 0};
    float currentSize[2] = {0, 0};  // size of its rectangle now
};

struct BoxTotals {
    float min = 0, preferred = 0, flexible = 0;
};

// Where a child goes along one axis: distance from the container's left (x) or top (y) edge to the child's
// near edge, and its size along that axis. resize is false when the group only moves the child.
struct BoxPlacement {
    float inset = 0;
    float size = 0;
    bool resize = false;
};

// Sizes a child reports along an axis after the group's control and force-expand settings.
void EffectiveChildSizes(const BoxLayoutSettings& s, const BoxChild& c, int axis, float& min,
                         float& preferred, float& flexible);

// The group's own minimum, preferred and flexible size along an axis, padding included.
BoxTotals CalcBoxTotals(const BoxLayoutSettings& s, const std::vector<BoxChild>& children, int axis);

// Placement of every child along an axis for a container of the given size.
std::vector<BoxPlacement> PlaceBoxChildren(const BoxLayoutSettings& s, const std::vector<BoxChild>& children,
                                           int axis, float containerSize);

}  // namespace engine
