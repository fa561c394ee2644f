/*
 * Turns a string and its style fields into a cached layout and then into textured quads for the
 * visible glyphs. The fields and the rectangle's size are gathered into settings and handed to
 * LayoutText, and the result is kept until the text or a setting differs. PopulateMesh walks that
 * layout, asks the font for a bitmap at the on-screen pixel size and scales it back to local
 * units. The preferred sizes bypass the cache and measure afresh on each call.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/reflection.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"

namespace engine {

REFLECT(Text, BASE(Graphic), FIELD(text), FIELD(fontSize), FIELD(fontStyle), FIELD(lineSpacing),
        FIELD(alignment), FIELD(horizontalOverflow), FIELD(verticalOverflow), FIELD(supportRichText),
        FIELD(resizeTextForBestFit), FIELD(resizeTextMinSize), FIELD(resizeTextMaxSize));

namespace {
// A setting added to TextSettings must be compared here too, or GetLayout would go on returning
// the old layout after it changes.
bool SameSettings(const TextSettings& a, const TextSettings& b) {
    return a.font == b.font && a.fontSize == b.fontSize && a.lineSpacing == b.lineSpacing &&
           a.alignment == b.alignment && a.horizontalOverflow == b.horizontalOverflow &&
           a.verticalOverflow == b.verticalOverflow && a.richText == b.richText &&
           a.resizeTextForBestFit == b.resizeTextForBestFit && a.resizeTextMinSize == b.resizeTextMinSize &&
           a.resizeTextMaxSize == b.resizeTextMaxSize && a.extents.x == b.extents.x &&
           a.extents.y == b.extents.y;
}
}  // namespace

Font* Text::font() const {
    return fontStyle == FontStyle::Bold ? Font::DefaultBold() : Font::Default();
}

TextSettings Text::GetGenerationSettings(Vector2 extents) const {
    TextSettings s;
    s.font = font();
    s.fontSize = fontSize;
    s.lineSpacing = lineSpacing;
    s.alignment = alignment;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.richText = supportRichText;
    s.resizeTextForBestFit = resizeTextForBestFit;
    s.resizeTextMinSize = resizeTextMinSize;
    s.resizeTextMaxSize = resizeTextMaxSize;
    s.extents = extents;
    return s;
}

const TextLayout& Text::GetLayout() {
    const RectTransform* rt = rectTransform();
    const TextSettings s = GetGenerationSettings(rt ? rt->Size() : Vector2::zero());
    // The fields are public and raise no dirty flag, so changes are found by comparison. The
    // returned reference is to the member, which the next changed layout overwrites.
    if (!layoutValid_ || layoutText_ != text || !SameSettings(s, layoutSettings_)) {
        layout_ = s.font ? LayoutText(text, s) : TextLayout{};
        layoutText_ = text;
        layoutSettings_ = s;
        layoutValid_ = true;
    }
    return layout_;
}

void Text::PopulateMesh(UiMesh& mesh, float pixelsPerUnit) {
    const RectTransform* rt = rectTransform();
    Font* f = font();
    // Written as a negation so that NaN is rejected along with zero, which would make inv
    // infinite.
    if (!rt || !f || !(pixelsPerUnit > 0)) return;
    const TextLayout& layout = GetLayout();
    const Rect r = rt->GetRect();
    const Color c = DrawColor();
    const float inv = 1.0f / pixelsPerUnit;
    constexpr float kAtlas = static_cast<float>(GlyphAtlas::kSize);
    for (const LaidOutGlyph& g : layout.glyphs) {
        // Size 14 at 1.5 pixels per unit wants a 21-pixel bitmap. With a cap of 100, a wanted 150
        // would use the 100-pixel bitmap and a k of 1.5 times inv.
        const int wanted = static_cast<int>(std::lround(g.size * pixelsPerUnit));
        const int px = std::min(wanted, Font::kMaxRasterSize);
        const AtlasGlyph* a = f->GetGlyph(g.codepoint, px);
        if (!a || a->width == 0 || a->height == 0) continue;
        // Bitmap pixels to local units; above the raster cap the bitmap is stretched.
        const float k = inv * (px > 0 ? static_cast<float>(wanted) / static_cast<float>(px) : 1.0f);
        // Snap the pen to whole pixels so glyphs stay sharp.
        const float penX = std::round((r.x + g.position.x) * pixelsPerUnit) * inv;
        const float penY = std::round((r.y + g.position.y) * pixelsPerUnit) * inv;
        // bearingY is the bitmap's top above the baseline: 10 with a height of 12 puts the bottom
        // edge 2 pixels below it.
        const Vector2 min(penX + a->bearingX * k, penY + (a->bearingY - a->height) * k);
        const Vector2 max(min.x + a->width * k, min.y + a->height * k);
        // Atlas rows run downwards while y runs up, so the quad's bottom takes the larger v.
        const Vector2 uvMin(a->x / kAtlas, (a->y + a->height) / kAtlas);
        const Vector2 uvMax((a->x + a->width) / kAtlas, a->y / kAtlas);
        mesh.AddQuad(min, max, uvMin, uvMax, c);
    }
}

const Texture* Text::MainTexture() {
    Font* f = font();
    return f ? f->atlas().GetTexture() : nullptr;
}

float Text::PreferredWidth() {
    // Zero extents do no harm, as this width is measured without wrapping.
    const TextSettings s = GetGenerationSettings(Vector2::zero());
    return s.font ? PreferredTextWidth(text, s) : 0.0f;
}

float Text::PreferredHeight() {
    const RectTransform* rt = rectTransform();
    const TextSettings s = GetGenerationSettings(rt ? rt->Size() : Vector2::zero());
    return s.font ? PreferredTextHeight(text, s, s.extents.x) : 0.0f;
}

}  // namespace engine
