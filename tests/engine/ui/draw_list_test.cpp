/*
 * Checks the overlay geometry that the UI system produces from images and text: which commands
 * come out, in what order, with which texture, and what area they cover. Tests build a canvas
 * through the shared fixture, set component fields, then call BuildDrawList and measure the
 * result. One test instead lets the engine's frame build the list, to see when that happens and
 * what reaches the renderer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/render/render_backend.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::test {
namespace {

using DrawListTest = UiFixture;

// Starts inside out, so the first point sets both corners; a command without indices leaves it
// that way.
struct Extent {
    Vector2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
};

// Follows the command's index range into the shared vertex array, so geometry of other commands
// does not count.
Extent ExtentOf(const OverlayBatch& b, const OverlayCommand& c) {
    Extent e;
    for (uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i) {
        const Vector2 p = b.vertices[b.indices[i]].position;
        e.min = Vector2::Min(e.min, p);
        e.max = Vector2::Max(e.max, p);
    }
    return e;
}

TEST_F(DrawListTest, ImagesAndTextBecomeOverlayCommandsInHierarchyOrder) {
    Canvas& canvas = MakeCanvas();
    RectTransform& panel =
        MakeRect("Panel", canvas.transform(), {0, 0}, {0, 0}, {100, 100}, {300, 100}, {0, 0});
    Image& bg = panel.gameObject().AddComponent<Image>();
    bg.color = Color(1, 0, 0, 1);
    panel.gameObject().AddComponent<CanvasGroup>().alpha = 0.5f;
    RectTransform& label = MakeRect("Label", panel, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Text& text = label.gameObject().AddComponent<Text>();
    text.text = "12.5";
    text.fontSize = 40;
    text.alignment = TextAnchor::MiddleCenter;

    Screen::SetSize(2560, 1440);  // scale 2: the panel covers (200, 200) to (800, 400)
    Frame();
    const OverlayBatch& b = ui->BuildDrawList();
    // The plain image has no texture and the text uses the font atlas, so they cannot share one
    // command; the parent comes before its child.
    ASSERT_EQ(b.commands.size(), 2u);
    EXPECT_EQ(b.commands[0].texture, nullptr);
    const Extent e = ExtentOf(b, b.commands[0]);
    EXPECT_NEAR(e.min.x, 200, 1e-3);
    EXPECT_NEAR(e.max.y, 400, 1e-3);
    // Half of 255 is 127.5, rounded up to 128.
    EXPECT_EQ(b.vertices[b.indices[0]].color, Color32(255, 0, 0, 128));  // group alpha applied

    // Text: one quad per visible glyph, from the font atlas, inside the panel and centred in it.
    EXPECT_EQ(b.commands[1].texture, Font::Default()->atlas().GetTexture());
    // Four characters, each a quad of two triangles with six indices.
    EXPECT_EQ(b.commands[1].indexCount, 4u * 6u);
    const Extent t = ExtentOf(b, b.commands[1]);
    // The panel spans 200 to 800 in pixels, so centred text has its middle at 500.
    EXPECT_GT(t.min.x, 200);
    EXPECT_LT(t.max.x, 800);
    EXPECT_NEAR((t.min.x + t.max.x) * 0.5f, 500, 4);

    // Alpha 0 draws nothing; an inactive object neither.
    panel.GetComponent<CanvasGroup>()->alpha = 0;
    Frame();
    EXPECT_TRUE(ui->BuildDrawList().Empty());
    panel.GetComponent<CanvasGroup>()->alpha = 1;
    label.gameObject().SetActive(false);
    Frame();
    // With the label inactive, only the panel's background is left.
    EXPECT_EQ(ui->BuildDrawList().commands.size(), 1u);
    // A disabled canvas draws nothing at all.
    canvas.SetEnabled(false);
    Frame();
    EXPECT_TRUE(ui->BuildDrawList().Empty());
}

// A backend that draws overlays and counts what reaches it.
class OverlayCounter : public RenderBackend {
public:
    const char* name() const override { return "overlay counter"; }
    void RenderFrame(const FrameData& frame) override {
        // A frame may come without an overlay list, which counts as zero.
        overlays = frame.overlays != nullptr ? static_cast<int>(frame.overlays->size()) : 0;
    }
    // Differs from any real count, so a backend that has not yet been given a frame can be told
    // from one that received no overlays.
    int overlays = -1;
};

// The frame's draw list is built only when a renderer draws it.
TEST_F(DrawListTest, BuiltOnlyForARendererThatDrawsOverlays) {
    // Lets the engine's frame build and submit the list; the test then reads drawList() and never
    // calls BuildDrawList itself.
    ui->submitOverlay = true;
    Canvas& canvas = MakeCanvas();
    MakeRect("Panel", canvas.transform(), {0, 0}, {0, 0}, {0, 0}, {100, 100}, {0, 0})
        .gameObject()
        .AddComponent<Image>();
    Frame();
    EXPECT_TRUE(ui->drawList().Empty()) << "no renderer";
    RenderSystem& render = engine.AddSubsystem(std::make_unique<RenderSystem>());
    Frame();
    EXPECT_TRUE(ui->drawList().Empty()) << "the null renderer draws nothing";
    auto counter = std::make_unique<OverlayCounter>();
    // Taken before the move below, which empties the pointer; the object itself lives on in the
    // render system.
    OverlayCounter& drawn = *counter;
    render.SetBackend(std::move(counter));
    Frame();
    EXPECT_EQ(ui->drawList().commands.size(), 1u);
    EXPECT_EQ(drawn.overlays, 1);
    ui->submitOverlay = false;
    Frame();
    EXPECT_TRUE(ui->drawList().Empty());
    // Zero and not the earlier 1 shows that the backend did get this frame, only without overlays.
    EXPECT_EQ(drawn.overlays, 0);
}

TEST_F(DrawListTest, FilledImagesCoverTheirShare) {
    Canvas& canvas = MakeCanvas();
    RectTransform& bar = MakeRect("Bar", canvas.transform(), {0, 0}, {0, 0}, {0, 0}, {200, 100}, {0, 0});
    Image& img = bar.gameObject().AddComponent<Image>();
    img.imageType = ImageType::Filled;
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        Vector2 min, max;
    };
    // Origin 0 fills from the left or bottom and 1 from the right or top. A quarter of 200 is 50,
    // so the second row covers 150 to 200; a tenth of the height from the top covers 90 to 100.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 0.25f, {0, 0}, {50, 100}},
        {FillMethod::Horizontal, 1, 0.25f, {150, 0}, {200, 100}},
        {FillMethod::Vertical, 0, 0.5f, {0, 0}, {200, 50}},
        {FillMethod::Vertical, 1, 0.1f, {0, 90}, {200, 100}},
        // Radial from the bottom, clockwise: one eighth reaches the bottom-left corner, a half the top.
        {FillMethod::Radial360, 0, 0.125f, {0, 0}, {100, 50}},
        {FillMethod::Radial360, 0, 0.5f, {0, 0}, {100, 100}},
    };
    for (const Case& c : cases) {
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.fillAmount = c.amount;
        // No frame runs between the cases: the list is built from the image's fields as they are
        // at this call.
        const OverlayBatch& b = ui->BuildDrawList();
        ASSERT_EQ(b.commands.size(), 1u);
        const Extent e = ExtentOf(b, b.commands[0]);
        EXPECT_NEAR(e.min.x, c.min.x, 1e-2) << static_cast<int>(c.method) << " " << c.amount;
        EXPECT_NEAR(e.min.y, c.min.y, 1e-2) << static_cast<int>(c.method) << " " << c.amount;
        EXPECT_NEAR(e.max.x, c.max.x, 1e-2) << static_cast<int>(c.method) << " " << c.amount;
        EXPECT_NEAR(e.max.y, c.max.y, 1e-2) << static_cast<int>(c.method) << " " << c.amount;
    }
    img.fillAmount = 0;
    // An empty fill leaves no command at all, not one with zero area.
    EXPECT_TRUE(ui->BuildDrawList().Empty());
}

TEST_F(DrawListTest, SlicedKeepsBordersAndPreserveAspectFitsTheSprite) {
    Canvas& canvas = MakeCanvas();
    auto texture = std::make_shared<Texture>(64, 32);
    auto sprite = Sprite::Create(texture);
    // Borders are in texels of the 64x32 texture and differ by axis, so mixing up the two would
    // show.
    sprite->borderLeft = sprite->borderRight = 8;
    sprite->borderBottom = sprite->borderTop = 4;
    RectTransform& rt = MakeRect("Panel", canvas.transform(), {0, 0}, {0, 0}, {0, 0}, {300, 100}, {0, 0});
    Image& img = rt.gameObject().AddComponent<Image>();
    img.SetSprite(sprite);
    img.imageType = ImageType::Sliced;
    const OverlayBatch& sliced = ui->BuildDrawList();
    ASSERT_EQ(sliced.commands.size(), 1u);
    EXPECT_EQ(sliced.commands[0].texture, texture.get());
    // The borders cut the image into a 3x3 grid, one quad per cell.
    EXPECT_EQ(sliced.commands[0].indexCount, 9u * 6u);
    // The left column keeps its 8 units and the texture's left 8 of 64 texels.
    bool sawCornerEdge = false;
    for (const OverlayVertex& v : sliced.vertices) {
        if (std::fabs(v.position.x - 8) < 1e-3) {
            EXPECT_NEAR(v.uv.x, 8.0f / 64, 1e-5);
            sawCornerEdge = true;
        }
    }
    // Without this flag the loop would pass even if no vertex lay on the border line.
    EXPECT_TRUE(sawCornerEdge);

    // A 2:1 sprite in a 300x100 rectangle becomes 200x100, centred by the pivot.
    img.imageType = ImageType::Simple;
    img.preserveAspect = true;
    // Pivot and position change together, so the rectangle still covers 0 to 300 by 0 to 100. The
    // height limits the sprite to 200 wide, and the spare 100 is split evenly, giving 50 to 250.
    rt.SetPivot({0.5f, 0.5f});
    rt.SetAnchoredPosition({150, 50});
    const OverlayBatch& simple = ui->BuildDrawList();
    const Extent e = ExtentOf(simple, simple.commands[0]);
    EXPECT_NEAR(e.min.x, 50, 1e-3);
    EXPECT_NEAR(e.max.x, 250, 1e-3);
    EXPECT_NEAR(e.max.y - e.min.y, 100, 1e-3);
}

TEST_F(DrawListTest, TextBestFitUsesTheRectangle) {
    Canvas& canvas = MakeCanvas();
    RectTransform& r = MakeRect("T", canvas.transform(), {0, 0}, {0, 0}, {0, 0}, {120, 40}, {0, 0});
    Text& t = r.gameObject().AddComponent<Text>();
    t.resizeTextForBestFit = true;
    t.resizeTextMinSize = 4;
    t.resizeTextMaxSize = 300;
    t.text = "Time";
    // This call fits the text to 120x40; the larger rectangle below must give a new size although
    // the text is the same.
    const int small = t.fontSizeUsed();
    r.SetSizeDelta({240, 80});
    EXPECT_GT(t.fontSizeUsed(), small);  // the cache follows the rectangle
    t.text = "Time: 1:23.45";
    // The longer text needs a size below the allowed maximum to fit the same rectangle.
    EXPECT_LT(t.fontSizeUsed(), 300);
}

TEST_F(DrawListTest, APlainTextLabelDrawsTagsAsTyped) {
    Canvas& canvas = MakeCanvas();
    RectTransform& r = MakeRect("Name", canvas.transform(), {0, 0}, {0, 0}, {0, 0}, {600, 80}, {0, 0});
    Text& t = r.gameObject().AddComponent<Text>();
    t.fontSize = 20;
    t.horizontalOverflow = HorizontalWrapMode::Overflow;
    t.text = "<size=900%>Bob";
    // With markup off, the tag is ordinary text: 11 characters plus the 3 of the name make 14
    // glyphs, all at size 20.
    t.supportRichText = false;
    const TextLayout& plain = t.GetLayout();
    ASSERT_EQ(plain.glyphs.size(), 14u);
    for (const auto& g : plain.glyphs)
        EXPECT_FLOAT_EQ(g.size, 20);
    t.text = "<size=900%>Bob</size>";
    // The closing tag adds 7 more glyphs, and the layout is rebuilt for the new text.
    EXPECT_EQ(t.GetLayout().glyphs.size(), 21u);
}

}  // namespace
}  // namespace engine::test
