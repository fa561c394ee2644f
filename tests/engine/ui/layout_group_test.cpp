/*
 * Lays out small trees of rectangles with horizontal and vertical groups and compares the results
 * with sums worked out by hand. Group fields and LayoutElement values are set first, Frame then
 * runs the layout, and sizes and edges are read afterwards. MinInParent turns pivot-based
 * positions into edges, so the expected numbers do not depend on where the pivots are.
 */
#include <gtest/gtest.h>

#include "engine/ui/layout_group.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::test {
namespace {

using LayoutGroupTest = UiFixture;

// Left and bottom edges of a child in its parent's rectangle space (parent's bottom-left at 0, 0).
Vector2 MinInParent(const RectTransform& rt) {
    // LocalPosition runs from the parent's pivot to the child's, while r and pr hold edges
    // relative to their own pivots. A child 50 wide with a centred pivot at lp.x 35 has r.x -25;
    // with pr.x 0 its left edge is 35 - 25 - 0 = 10.
    const Rect pr = rt.ParentRect();
    const Vector3 lp = rt.LocalPosition();
    const Rect r = rt.GetRect();
    return {lp.x + r.x - pr.x, lp.y + r.y - pr.y};
}

TEST_F(LayoutGroupTest, HorizontalGroupPlacesChildrenWithPaddingSpacingAndAlignment) {
    Canvas& canvas = MakeCanvas();
    RectTransform& row = MakeRect("Row", canvas.transform(), {0, 0}, {0, 0}, {0, 0}, {500, 100}, {0, 0});
    auto& group = row.gameObject().AddComponent<HorizontalLayoutGroup>();
    // The order is left, right, top, bottom: the horizontal pair takes 30 of the 500 units and the
    // vertical pair 20 of the 100.
    group.padding = {10, 20, 5, 15};
    group.spacing = 8;
    group.childForceExpandWidth = false;
    group.childForceExpandHeight = false;
    RectTransform* kids[3];
    const float widths[3] = {50, 70, 30};
    for (int i = 0; i < 3; ++i)
        kids[i] = &MakeRect("Kid", row, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {widths[i], 40});

    struct Case {
        TextAnchor alignment;
        float firstX;  // left edge of the first child
        float y;       // bottom edge of every child
    };
    // Content 50 + 70 + 30 + 2 * 8 = 166; free width 500 - 30 - 166 = 304; free height 100 - 20 - 40 = 40.
    const Case cases[] = {{TextAnchor::UpperLeft, 10, 100 - 5 - 40},
                          {TextAnchor::MiddleCenter, 10 + 152, 15 + 20},
                          {TextAnchor::LowerRight, 10 + 304, 15}};
    for (const Case& c : cases) {
        group.childAlignment = c.alignment;
        Frame();
        float x = c.firstX;
        for (int i = 0; i < 3; ++i) {
            const Vector2 m = MinInParent(*kids[i]);
            EXPECT_NEAR(m.x, x, 1e-3) << static_cast<int>(c.alignment) << " child " << i;
            EXPECT_NEAR(m.y, c.y, 1e-3) << static_cast<int>(c.alignment) << " child " << i;
            EXPECT_NEAR(kids[i]->Size().x, widths[i], 1e-3);
            x += widths[i] + 8;
        }
    }
}

TEST_F(LayoutGroupTest, ControlledChildrenShareTheSpaceByPreferredAndFlexibleSizes) {
    Canvas& canvas = MakeCanvas();
    RectTransform& column =
        MakeRect("Column", canvas.transform(), {0, 0}, {0, 0}, {0, 0}, {200, 400}, {0, 0});
    auto& group = column.gameObject().AddComponent<VerticalLayoutGroup>();
    group.spacing = 10;
    group.childControlWidth = true;
    group.childControlHeight = true;
    // With this off, spare height is shared by flexibleHeight alone, so the header stays at its
    // preferred 60.
    group.childForceExpandHeight = false;
    RectTransform& header = MakeRect("Header", column, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    auto& he = header.gameObject().AddComponent<LayoutElement>();
    he.preferredHeight = 60;
    RectTransform& body = MakeRect("Body", column, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    auto& be = body.gameObject().AddComponent<LayoutElement>();
    be.preferredHeight = 100;
    be.flexibleHeight = 1;
    RectTransform& hidden = MakeRect("Ignored", column, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    hidden.gameObject().AddComponent<LayoutElement>().ignoreLayout = true;
    Frame();
    // Widths fill the column (force expand); the body takes all the spare height.
    EXPECT_NEAR(header.Size().x, 200, 1e-3);
    EXPECT_NEAR(header.Size().y, 60, 1e-3);
    // The preferred heights and the gap take 60 + 100 + 10 = 170 of the 400; the 230 left over
    // goes to the body, which ends at 330.
    EXPECT_NEAR(body.Size().y, 400 - 60 - 10, 1e-3);
    EXPECT_NEAR(MinInParent(header).y, 400 - 60, 1e-3);
    EXPECT_NEAR(MinInParent(body).y, 0, 1e-3);
    EXPECT_NEAR(hidden.Size().y, 10, 1e-3);

    // Axis 1 is vertical. The ignored child adds neither its height nor a second gap of 10.
    const BoxTotals t = group.Totals(1);
    EXPECT_FLOAT_EQ(t.preferred, 170);
    EXPECT_FLOAT_EQ(t.flexible, 1);
}

}  // namespace
}  // namespace engine::test
