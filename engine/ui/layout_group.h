#pragma once
// Horizontal and vertical layout groups: place the active children of their object in a row or a column
// (padding, spacing, child alignment), optionally sizing them from their layout sizes and expanding them
// to fill the space. LayoutElement overrides a child's sizes or takes it out of the layout. The UI system
// lays groups out top-down every frame before drawing.

#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/reflection.h"
#include "engine/ui/box_layout.h"

namespace engine {

class RectTransform;

template <>
struct FieldTraits<RectOffset> {
    // [left, right, top, bottom] or {"left": .., "right": .., "top": .., "bottom": ..}
    static bool Read(RectOffset& value, const nlohmann::json& json, ReadContext& ctx);
    static void Clone(RectOffset& copy, const RectOffset& original, CloneContext&) { copy = original; }
};

// Sizes a child reports to a layout group; a negative value leaves that size to the child's own widgets.
class LayoutElement : public Behaviour {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

class HorizontalOrVerticalLayoutGroup : public Behaviour {
public:
    RectOffset padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    // Places the children now.
    void SetLayout();
    // The group's own min / preferred / flexible size along an axis (0 = x).
    BoxTotals Totals(int axis);
    bool isVertical() const { return vertical_; }

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    BoxLayoutSettings Settings() const;
    std::vector<RectTransform*> LayoutChildren() const;
    std::vector<BoxChild> Measure(const std::vector<RectTransform*>& children);
    bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// Sizes of one rectangle as a layout group sees them (layout element, nested group, graphic).
void GetLayoutSizes(RectTransform& rt, int axis, float& min, float& preferred, float& flexible);

}  // namespace engine
