/*
 * Checks how anchors, offsets and pivots turn into screen positions, under a canvas that scales
 * with the screen size. Sizes and offsets are written in canvas units; after a Screen::SetSize,
 * Frame updates the scale, and the corners are then read in pixels. Anchored positions are
 * expected to survive resizes and hiding, while world corners follow the screen.
 */
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::test {
namespace {

using RectTransformTest = UiFixture;

// Screen-space corners (bottom-left and top-right) of a rectangle.
std::pair<Vector2, Vector2> Corners(const RectTransform& rt) {
    // Corner 0 is the bottom-left and corner 2 the top-right. Two opposite corners describe the
    // rectangle fully as long as it is not rotated.
    const auto c = rt.GetWorldCorners();
    return {{c[0].x, c[0].y}, {c[2].x, c[2].y}};
}

void ExpectNear(Vector2 a, Vector2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3) << what;
}

TEST_F(RectTransformTest, AnchoredLayoutFollowsTheScreenThroughTheScaler) {
    Canvas& canvas = MakeCanvas({1280, 720}, 0.5f);
    Transform& root = canvas.transform();
    // A 200x100 button 20 units in from the top-right corner, a bar stretched along the bottom with 10-unit
    // margins, and a centred square.
    RectTransform& button = MakeRect("Pause", root, {1, 1}, {1, 1}, {-20, -20}, {200, 100}, {1, 1});
    // With the anchors apart in x, the size is added to the anchor span: -20 makes the bar 20
    // units narrower than the canvas, 10 on each side. In y the anchors meet, so 40 is the height
    // itself, from 10 to 50.
    RectTransform& bar = MakeRect("Bar", root, {0, 0}, {1, 0}, {0, 10}, {-20, 40}, {0.5f, 0});
    RectTransform& square = MakeRect("Square", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50});

    struct Case {
        int w, h;
        float scale;
    };
    // 2560x1440 doubles both sides; 1280x1440 is 2^(0.5 * log2(2)) = sqrt(2) with match 0.5.
    const Case cases[] = {{1280, 720, 1.0f}, {2560, 1440, 2.0f}, {1280, 1440, 1.41421356f}};
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        Frame();
        const float k = c.scale;
        ASSERT_NEAR(canvas.scaleFactor(), k, 1e-5) << c.w << "x" << c.h;
        const float W = static_cast<float>(c.w), H = static_cast<float>(c.h);
        auto [bmin, bmax] = Corners(button);
        ExpectNear(bmax, {W - 20 * k, H - 20 * k}, "button top-right");
        // The pivot is the top-right corner, so the far edge lies margin plus size away: 20 + 200
        // = 220 and 20 + 100 = 120 units. At scale 2 on 2560x1440 that corner is at (2120, 1200).
        ExpectNear(bmin, {W - 220 * k, H - 120 * k}, "button bottom-left");
        auto [lmin, lmax] = Corners(bar);
        ExpectNear(lmin, {10 * k, 10 * k}, "bar bottom-left");
        ExpectNear(lmax, {W - 10 * k, 50 * k}, "bar top-right");
        auto [smin, smax] = Corners(square);
        ExpectNear((smin + smax) * 0.5f, {W / 2, H / 2}, "square centre");
        ExpectNear(smax - smin, {50 * k, 50 * k}, "square size");
    }
}

TEST_F(RectTransformTest, OffsetsAndSizesAgreeWithAnchors) {
    Canvas& canvas = MakeCanvas();
    RectTransform& panel = MakeRect("Panel", canvas.transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    panel.SetOffsetMin({10, 20});
    panel.SetOffsetMax({-30, -40});
    // The size delta is the upper offset minus the lower one: -30 - 10 = -40 and -40 - 20 = -60.
    // On a 1280x720 canvas this leaves 1240x660.
    EXPECT_EQ(panel.SizeDelta(), Vector2(-40, -60));
    EXPECT_EQ(panel.OffsetMin(), Vector2(10, 20));
    EXPECT_EQ(panel.OffsetMax(), Vector2(-30, -40));
    EXPECT_NEAR(panel.GetRect().width, 1240, 1e-3);
    EXPECT_NEAR(panel.GetRect().height, 660, 1e-3);

    // A child follows its parent's resize through its anchors.
    RectTransform& child = MakeRect("Child", panel, {1, 0}, {1, 0}, {-5, 5}, {10, 10}, {1, 0});
    panel.SetOffsetMax({-130, -40});
    const auto c = child.GetWorldCorners();
    // Corner 3 is the bottom-right, where the child has both its anchor and its pivot. The panel's
    // right edge moves to 1280 - 130 = 1150, and the child keeps 5 units inside it, at 1145.
    EXPECT_NEAR(c[3].x, 1280 - 130 - 5, 1e-3);
    EXPECT_NEAR(c[3].y, 20 + 5, 1e-3);

    child.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 64);
    EXPECT_NEAR(child.GetRect().width, 64, 1e-4);
}

TEST_F(RectTransformTest, LocalPositionSetFromOutsideBecomesTheAnchoredPosition) {
    Canvas& canvas = MakeCanvas();
    RectTransform& r = MakeRect("R", canvas.transform(), {0, 0}, {0, 0}, {100, 50}, {10, 10});
    // The canvas is 1280x720 about its centre: the bottom-left anchor is at (-640, -360).
    EXPECT_NEAR(r.LocalPosition().x, -540, 1e-3);
    r.SetLocalPosition({-600, -300, 0});  // what a position tween does
    // The anchored position is the distance from the anchor to the pivot: -600 + 640 = 40 and -300
    // + 360 = 60.
    EXPECT_EQ(r.AnchoredPosition(), Vector2(40, 60));
    // The anchored position then holds when the screen changes.
    Screen::SetSize(640, 360);
    Frame();
    EXPECT_EQ(r.AnchoredPosition(), Vector2(40, 60));
    const auto c = r.GetWorldCorners();
    // At half the screen size the canvas scale is 0.5, so 40 units become 20 pixels. The mean of
    // the left and right corners gives the centre, where the pivot is.
    EXPECT_NEAR((c[0].x + c[2].x) * 0.5f, 40 * 0.5f, 1e-3);
}

TEST_F(RectTransformTest, AHiddenPanelLinesUpWhenShownAfterTheScreenChanged) {
    Canvas& canvas = MakeCanvas({1280, 720}, 0.5f);
    RectTransform& panel =
        MakeRect("Panel", canvas.transform(), {1, 1}, {1, 1}, {-20, -20}, {200, 100}, {1, 1});
    RectTransform& badge = MakeRect("Badge", panel, {0, 0}, {0, 0}, {5, 5}, {10, 10}, {0, 0});
    // The panel is hidden before the resize, so it misses the layout of that frame and has to
    // catch up once it is shown.
    panel.gameObject().SetActive(false);
    Screen::SetSize(2560, 1440);
    Frame();
    EXPECT_EQ(panel.AnchoredPosition(), Vector2(-20, -20));  // read while hidden
    EXPECT_EQ(badge.AnchoredPosition(), Vector2(5, 5));
    panel.gameObject().SetActive(true);
    Frame();
    ExpectNear(Corners(panel).second, {2560 - 40, 1440 - 40}, "panel top-right");
    // The scale is 2, so the panel's left edge is at 2560 - 2 * 220 = 2120 and the badge starts 2
    // * 5 = 10 pixels further in.
    ExpectNear(Corners(badge).first, {2560 - 440 + 10, 1440 - 240 + 10}, "badge bottom-left");
}

TEST_F(RectTransformTest, SafeAreaIsTheScreenUnlessSet) {
    Screen::SetSize(1920, 1080);
    const Rect whole = ScreenSafeArea::Get();
    EXPECT_EQ(whole.width, 1920);
    EXPECT_EQ(whole.height, 1080);
    ScreenSafeArea::Set(Rect(80, 0, 1760, 1080));
    EXPECT_EQ(ScreenSafeArea::Get().x, 80);
    // The safe area is reached through static calls and outlives this test's objects, so the reset
    // also keeps the inset from later tests.
    ScreenSafeArea::Reset();
    EXPECT_EQ(ScreenSafeArea::Get().x, 0);
}

}  // namespace
}  // namespace engine::test
