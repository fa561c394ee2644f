/*
 * Checks the scroll and rectangle helpers against layouts whose answers can be worked out by hand.
 * The scroll test uses one horizontal view built in the fixture's constructor, moves it, and reads
 * the position back as a fraction of the hidden width, 1600 - 400 = 1200. The other test places
 * rectangles straight on a canvas and checks edge insets and visible corners.
 */
#include "core/ui/ui_extensions.h"

#include "engine/render/particle_system.h"
#include "engine/ui/scroll_rect.h"
#include "tests/engine/ui/ui_fixture.h"

#include <gtest/gtest.h>

namespace {

// A 400x200 view at (100, 100) over content 1600 wide pinned to its left edge, with a 100-wide target whose
// centre sits 1050 from the content's left edge.
class ScrollHelpers : public engine::test::UiFixture {
protected:
    ScrollHelpers() {
        engine::Canvas& canvas = MakeCanvas();
        engine::RectTransform& view =
            MakeRect("View", canvas.transform(), {0, 0}, {0, 0}, {100, 100}, {400, 200}, {0, 0});
        content = &MakeRect("Content", view, {0, 0}, {0, 1}, {0, 0}, {1600, 0}, {0, 0.5f});
        target = &MakeRect("Target", *content, {0, 0.5f}, {0, 0.5f}, {1000, 0}, {100, 50}, {0, 0.5f});
        scroll = &view.gameObject().AddComponent<engine::ScrollRect>();
        scroll->content.Reset(content);
        scroll->vertical = false;
    }
    engine::RectTransform* content = nullptr;
    engine::RectTransform* target = nullptr;
    engine::ScrollRect* scroll = nullptr;
};

TEST_F(ScrollHelpers, ScrollsATargetToTheViewportCentre) {
    // The content has to move 1050 - 200 = 850 to bring the target's centre to the middle of the
    // 400-wide view; 850 / 1200 is about 0.708. The lerp from 0 by 0.5 stops at half of that.
    const float goal = (1050.0f - 200.0f) / 1200.0f;
    UIExtensions::ScrollToCenterUsingLerp(*scroll, 0.0f, 0.5f, *target, 0);
    EXPECT_NEAR(UIExtensions::GetCurrentScrollPosition(*scroll, 0), goal * 0.5f, 1e-4f);
    UIExtensions::ScrollToCenter(*scroll, *target, 0);
    EXPECT_NEAR(UIExtensions::GetCurrentScrollPosition(*scroll, 0), goal, 1e-4f);
    EXPECT_NEAR(UIExtensions::NormalizeScrollDistance(*scroll, 0, 600.0f), 0.5f, 1e-5f);
    // Measured from the view's lower left pivot, its middle is x = 200. This holds only after
    // ScrollToCenter has run.
    const engine::Bounds b = UIExtensions::TransformBoundsTo(target, *scroll->viewRect());
    EXPECT_NEAR(b.center.x, 200.0f, 1e-3f);
    EXPECT_EQ(UIExtensions::TransformBoundsTo(nullptr, *target).center.x, 0.0f);
}

TEST_F(ScrollHelpers, EdgeOffsetsAndScreenVisibility) {
    engine::Canvas& canvas = MakeCanvas();
    engine::RectTransform& r = MakeRect("Edges", canvas.transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    UIExtensions::SetLeft(r, 10);
    UIExtensions::SetRight(r, 20);
    UIExtensions::SetTop(r, 30);
    UIExtensions::SetBottom(r, 40);
    EXPECT_EQ(UIExtensions::GetLeft(r), 10);
    EXPECT_EQ(UIExtensions::GetRight(r), 20);
    EXPECT_EQ(UIExtensions::GetTop(r), 30);
    EXPECT_EQ(UIExtensions::GetBottom(r), 40);
    // The right inset counts inwards, the offset outwards from the anchor, hence the changed sign.
    EXPECT_EQ(r.OffsetMax().x, -20);
    engine::RectTransform& half =
        MakeRect("Half", canvas.transform(), {0, 0}, {0, 0}, {1230, 100}, {100, 100}, {0, 0});
    // The rectangle spans x 1230 to 1330 and crosses the screen's right edge, so only its two left
    // corners count.
    EXPECT_EQ(UiHelpers::CountCornersVisibleFrom(half, nullptr), 2);
    EXPECT_TRUE(UiHelpers::IsVisibleFrom(half, nullptr));
    EXPECT_FALSE(UiHelpers::IsFullyVisibleFrom(half, nullptr));
}

}  // namespace
