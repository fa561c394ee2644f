#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/scroll_rect.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::test {
namespace {

// A 400x200 horizontal view at (100, 100) over content 1600 wide, pinned to the view's left edge.
class ScrollRectTest : public UiFixture {
protected:
    ScrollRectTest() {
        Canvas& canvas = MakeCanvas();
        RectTransform& view =
            MakeRect("View", canvas.transform(), {0, 0}, {0, 0}, {100, 100}, {400, 200}, {0, 0});
        view.gameObject().AddComponent<Image>();
        view.gameObject().AddComponent<RectMask2D>();
        content = &MakeRect("Content", view, {0, 0}, {0, 1}, {0, 0}, {1600, 0}, {0, 0.5f});
        scroll = &view.gameObject().AddComponent<ScrollRect>();
        scroll->content.Reset(content);
        scroll->vertical = false;
        scroll->onValueChanged.AddListener([this](Vector2) { ++changes; });
    }
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
    int changes = 0;
};

TEST_F(ScrollRectTest, NormalizedPositionMapsToContentOffset) {
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0);
    scroll->SetHorizontalNormalizedPosition(1);
    EXPECT_NEAR(content->AnchoredPosition().x, -1200, 1e-3);
    scroll->SetHorizontalNormalizedPosition(0.25f);
    EXPECT_NEAR(content->AnchoredPosition().x, -300, 1e-3);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.25f, 1e-5);
    Frame();
    EXPECT_GE(changes, 1);
    // The vertical axis is off: content exactly as tall as the view reports 0.
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
}

TEST_F(ScrollRectTest, InertiaDecaysByTheDecelerationRatePerSecond) {
    scroll->SetHorizontalNormalizedPosition(0.5f);  // -600, far from both edges
    scroll->SetVelocity({-400, 0});
    float expectedX = -600, v = -400;
    for (int i = 0; i < 8; ++i) {
        Frame();
        v *= std::pow(0.135f, kDt);
        expectedX += v * kDt;
        EXPECT_NEAR(scroll->velocity().x, v, 1e-2) << i;
        EXPECT_NEAR(content->AnchoredPosition().x, expectedX, 1e-2) << i;
    }
    // Below 1 unit per second it stops.
    scroll->SetVelocity({-0.9f, 0});
    Frame();
    EXPECT_EQ(scroll->velocity().x, 0);
}

TEST_F(ScrollRectTest, ElasticSpringsBackAndClampedStopsAtTheEdge) {
    content->SetAnchoredPosition({150, 0});  // dragged past the left edge
    for (int i = 0; i < 40; ++i)
        Frame(1.0f / 60);
    EXPECT_NEAR(content->AnchoredPosition().x, 0, 0.5f);

    scroll->movementType = MovementType::Clamped;
    scroll->SetHorizontalNormalizedPosition(0.9f);
    scroll->SetVelocity({-5000, 0});
    Frame();
    EXPECT_NEAR(content->AnchoredPosition().x, -1200, 1e-3);
}

TEST_F(ScrollRectTest, DragMovesContentAndCancelsTheClickOfAButtonInside) {
    RectTransform& item = MakeRect("Item", *content, {0, 0}, {0, 1}, {50, 0}, {100, 0}, {0, 0.5f});
    item.gameObject().AddComponent<Image>();
    Button& button = item.gameObject().AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });

    Down(0, {200, 200});
    Frame();
    Move(0, {180, 200});
    Frame();
    Move(0, {120, 200});
    Frame();
    Up(0);
    Frame();
    EXPECT_EQ(clicks, 0);
    // The content follows the finger from where the drag began (past the threshold): 60 of the 80 units.
    EXPECT_NEAR(content->AnchoredPosition().x, -60, 1e-3);
    EXPECT_LT(scroll->velocity().x, 0);

    // A tap without movement clicks.
    scroll->StopMovement();
    scroll->SetHorizontalNormalizedPosition(0);
    Down(0, {200, 200});
    Frame();
    Up(0);
    Frame();
    EXPECT_EQ(clicks, 1);
    // Outside the view's mask the item is not hit, even where its rectangle lies.
    scroll->SetHorizontalNormalizedPosition(0);
    item.SetAnchoredPosition({450, 0});
    Down(0, {600, 200});
    Frame();
    Up(0);
    Frame();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace engine::test
