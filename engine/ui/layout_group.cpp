/*
 * Measures and places the children of rows and columns, leaving the arithmetic to CalcBoxTotals
 * and PlaceBoxChildren. GetLayoutSizes measures one rectangle; when that holds a nested group it
 * calls Totals, which measures the group's own children the same way, so measuring recurses down
 * the tree. SetLayout places direct children only, so an outer group has to be laid out before the
 * groups inside it, whose sizes it may change. The padding reader at the top serves the groups'
 * reflected fields.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

bool FieldTraits<RectOffset>::Read(RectOffset& value, const nlohmann::json& json, ReadContext& ctx) {
    auto num = [&](const nlohmann::json& j, int& out) {
        if (!j.is_number()) return false;
        // A fractional number is cut towards zero, so 2.5 becomes 2.
        out = j.get<int>();
        return true;
    };
    // Filled on the side and copied only on success, so bad input leaves the caller's value as it
    // was.
    RectOffset r;
    if (json.is_array() && json.size() == 4) {
        if (num(json[0], r.left) && num(json[1], r.right) && num(json[2], r.top) && num(json[3], r.bottom)) {
            value = r;
            return true;
        }
    } else if (json.is_object()) {
        bool ok = true;
        for (auto [key, field] :
             {std::pair{"left", &r.left}, {"right", &r.right}, {"top", &r.top}, {"bottom", &r.bottom}}) {
            // Keys are optional: {"left": 8} sets left and leaves the other sides at RectOffset's
            // defaults. One present key that is not a number fails the whole read.
            if (json.contains(key)) ok = ok && num(json[key], *field);
        }
        if (ok) {
            value = r;
            return true;
        }
    }
    ctx.error = "padding is [left, right, top, bottom] or an object with those keys";
    return false;
}

REFLECT(LayoutElement, FIELD(ignoreLayout), FIELD(minWidth), FIELD(minHeight), FIELD(preferredWidth),
        FIELD(preferredHeight), FIELD(flexibleWidth), FIELD(flexibleHeight));
// The direction is not a field here; the constructors of the two derived groups fix it.
REFLECT(HorizontalOrVerticalLayoutGroup, FIELD(padding), FIELD(spacing), FIELD(childAlignment),
        FIELD(childControlWidth), FIELD(childControlHeight), FIELD(childForceExpandWidth),
        FIELD(childForceExpandHeight));
REFLECT(HorizontalLayoutGroup, BASE(HorizontalOrVerticalLayoutGroup));
REFLECT(VerticalLayoutGroup, BASE(HorizontalOrVerticalLayoutGroup));

// Sizes from several widgets on one object combine by maximum, then an enabled LayoutElement
// replaces them one by one. Preferred never ends below min: a graphic preferring 80 under an
// element with minWidth 100 and no preferred width reports 100 for both.
void GetLayoutSizes(RectTransform& rt, int axis, float& min, float& preferred, float& flexible) {
    min = 0;
    preferred = 0;
    flexible = 0;
    for (const auto& c : rt.gameObject().components()) {
        auto* b = ComponentCast<Behaviour>(c.get());
        if (!b || !b->enabled()) continue;
        if (auto* g = ComponentCast<HorizontalOrVerticalLayoutGroup>(b)) {
            const BoxTotals t = g->Totals(axis);
            min = std::max(min, t.min);
            preferred = std::max(preferred, t.preferred);
            flexible = std::max(flexible, t.flexible);
        } else if (auto* gr = ComponentCast<Graphic>(b)) {
            // A graphic gives a preferred size only; min and flexible stay as they are.
            preferred = std::max(preferred, axis == 0 ? gr->PreferredWidth() : gr->PreferredHeight());
        }
    }
    if (auto* e = rt.GetComponent<LayoutElement>(); e && e->enabled()) {
        const float m = axis == 0 ? e->minWidth : e->minHeight;
        const float p = axis == 0 ? e->preferredWidth : e->preferredHeight;
        const float f = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
        // Zero is a real override and only negative values are passed over, so a preferredWidth of
        // 0 replaces a graphic's 80.
        if (m >= 0) min = m;
        if (p >= 0) preferred = p;
        if (f >= 0) flexible = f;
    }
    preferred = std::max(min, preferred);
}

BoxLayoutSettings HorizontalOrVerticalLayoutGroup::Settings() const {
    BoxLayoutSettings s;
    s.vertical = vertical_;
    s.padding = padding;
    s.spacing = spacing;
    s.childAlignment = childAlignment;
    s.childControlWidth = childControlWidth;
    s.childControlHeight = childControlHeight;
    s.childForceExpandWidth = childForceExpandWidth;
    s.childForceExpandHeight = childForceExpandHeight;
    return s;
}

// Totals and SetLayout both take their children from here, so the size a group reports covers the
// same children it places. They keep the transform's child order.
std::vector<RectTransform*> HorizontalOrVerticalLayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* t : transform().Children()) {
        auto* rt = ComponentCast<RectTransform>(t);
        if (!rt || !rt->gameObject().activeSelf()) continue;
        if (auto* e = rt->GetComponent<LayoutElement>(); e && e->enabled() && e->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

// Entry i belongs to children[i]; SetLayout relies on this when it applies the placements.
std::vector<BoxChild> HorizontalOrVerticalLayoutGroup::Measure(const std::vector<RectTransform*>& children) {
    std::vector<BoxChild> out;
    for (RectTransform* rt : children) {
        BoxChild c;
        const Vector2 size = rt->Size();
        for (int axis = 0; axis < 2; ++axis) {
            GetLayoutSizes(*rt, axis, c.min[axis], c.preferred[axis], c.flexible[axis]);
            c.currentSize[axis] = size[axis];
        }
        out.push_back(c);
    }
    return out;
}

// Nothing is cached, so the totals follow the children's state at the time of the call.
BoxTotals HorizontalOrVerticalLayoutGroup::Totals(int axis) {
    return CalcBoxTotals(Settings(), Measure(LayoutChildren()), axis);
}

void HorizontalOrVerticalLayoutGroup::SetLayout() {
    auto* self = ComponentCast<RectTransform>(&transform());
    if (!self) return;
    const std::vector<RectTransform*> children = LayoutChildren();
    const BoxLayoutSettings s = Settings();
    const Vector2 size = self->Size();
    for (int axis = 0; axis < 2; ++axis) {
        // Measured per axis: sizing the children along x can change their preferred heights (wrapped text).
        const std::vector<BoxChild> measured = Measure(children);
        const std::vector<BoxPlacement> placed = PlaceBoxChildren(s, measured, axis, size[axis]);
        // Insets count from the left for x and from the top for y, so a column fills downwards.
        // The call below also moves each child's anchors to that edge, replacing the anchors it
        // had.
        const auto edge = axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top;
        for (size_t i = 0; i < children.size(); ++i) {
            children[i]->SetInsetAndSizeFromParentEdge(edge, placed[i].inset, placed[i].size);
        }
    }
}

}  // namespace engine
