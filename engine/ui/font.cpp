/*
 * Loads fonts through FreeType and serves two separate needs. Advance and Kerning read unscaled
 * font units and multiply by the requested size, while GetGlyph renders a bitmap at a whole pixel
 * size and packs it into the atlas. Both keep their results in maps. The atlas counts its changes,
 * and GetTexture uploads the pixels only when that count has moved. When the atlas fills up,
 * GetGlyph empties it together with the glyph map, since the stored coordinates would no longer
 * hold.
 */
#include "engine/ui/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

#include "engine/base/log.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

// Started once on first use; a failed start is remembered as null and not tried again. The library
// is not shut down here, so faces held by the static default fonts can still be released at exit.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        return lib;
    }();
    return library;
}

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

}  // namespace

// ---- GlyphAtlas ----

GlyphAtlas::GlyphAtlas() : pixels_(static_cast<size_t>(kSize) * kSize, 0) {}
GlyphAtlas::~GlyphAtlas() = default;

// Packs cells left to right on shelves, each as tall as its tallest cell. A 30 x 40 glyph at (0,
// 0) takes 31 x 41 texels with padding, so the next starts at x = 31, and the next shelf at y = 41
// if nothing taller joins. The padding keeps filtered sampling from picking up a neighbour.
bool GlyphAtlas::Allocate(int w, int h, int& outX, int& outY) {
    const int pw = w + 1, ph = h + 1;
    if (pw > kSize || ph > kSize) return false;
    if (shelfX_ + pw > kSize) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + ph > kSize) return false;
    outX = shelfX_;
    outY = shelfY_;
    shelfX_ += pw;
    shelfHeight_ = std::max(shelfHeight_, ph);
    return true;
}

// Copies row by row because source rows may be padded, making srcPitch differ from w. The target
// must be a cell obtained from Allocate.
void GlyphAtlas::Write(int x, int y, int w, int h, const uint8_t* src, int srcPitch) {
    for (int row = 0; row < h; ++row) {
        std::memcpy(&pixels_[static_cast<size_t>(y + row) * kSize + x],
                    src + static_cast<ptrdiff_t>(row) * srcPitch, static_cast<size_t>(w));
    }
    ++revision_;
}

void GlyphAtlas::Reset() {
    std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    ++generation_;
    ++revision_;
}

const Texture* GlyphAtlas::GetTexture() {
    if (!texture_) texture_ = std::make_unique<Texture>(kSize, kSize, TextureFormat::R8);
    // uploadedRevision_ starts at -1, so the first call uploads even an untouched atlas. Several
    // writes between two calls cost one upload of the whole image.
    if (uploadedRevision_ != revision_) {
        texture_->pixelData() = pixels_;
        texture_->Apply();
        uploadedRevision_ = revision_;
    }
    return texture_.get();
}

// ---- Font ----

struct Font::Impl {
    FT_Face face = nullptr;
    float unitsPerEm = 2048;
    int pixelSize = 0;  // size last set on the face for rasterising
    ~Impl() {
        if (face) FT_Done_Face(face);
    }
};

// Divides the metrics by the em size, giving values per unit of font size. FreeType stores the
// descender as negative below the baseline, hence the sign change: -512 at 2048 units per em
// becomes 0.25.
Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
    FT_Face face = impl_->face;
    const float em = impl_->unitsPerEm;
    ascender_ = static_cast<float>(face->ascender) / em;
    descender_ = static_cast<float>(-face->descender) / em;
    lineHeight_ = static_cast<float>(face->height) / em;
}

Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path) {
    FT_Library lib = Library();
    if (!lib) {
        Log::Error("Font: FreeType failed to start");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    if (FT_New_Face(lib, path.c_str(), 0, &impl->face) != 0 || !impl->face) {
        // The Impl destructor releases a non-null face, so a failed open must leave null here.
        impl->face = nullptr;
        Log::Error("Font: cannot read " + path);
        return nullptr;
    }
    // Bitmap-only fonts have no outline units to measure in, and a zero em size would break the
    // divisions that follow. Returning destroys impl and with it the opened face.
    if (!FT_IS_SCALABLE(impl->face) || impl->face->units_per_EM == 0) {
        Log::Error("Font: not a scalable font " + path);
        return nullptr;
    }
    impl->unitsPerEm = static_cast<float>(impl->face->units_per_EM);
    return std::unique_ptr<Font>(new Font(std::move(impl)));
}

Font* Font::Default() {
    // A failed load is kept as null too, so a missing file is logged once and not looked for
    // again.
    static std::unique_ptr<Font> font = Load(kDejaVuSans);
    return font.get();
}

Font* Font::DefaultBold() {
    static std::unique_ptr<Font> font = Load(kDejaVuSansBold);
    return font.get();
}

// FreeType returns 0 for a character the font lacks, and glyph 0 is the font's missing-glyph
// shape, so such characters still measure and draw.
uint32_t Font::GlyphIndex(uint32_t codepoint) {
    return FT_Get_Char_Index(impl_->face, codepoint);
}

bool Font::HasGlyph(uint32_t codepoint) {
    return GlyphIndex(codepoint) != 0;
}

// Cached per unit of size, so one entry serves all sizes: 1024 units at 2048 per em is 0.5, or 10
// at size 20. A glyph that fails to load is cached with advance 0.
float Font::Advance(uint32_t codepoint, float size) {
    auto it = advances_.find(codepoint);
    if (it == advances_.end()) {
        float advance = 0;
        if (FT_Load_Glyph(impl_->face, GlyphIndex(codepoint), FT_LOAD_NO_SCALE) == 0) {
            advance = static_cast<float>(impl_->face->glyph->advance.x) / impl_->unitsPerEm;
        }
        it = advances_.emplace(codepoint, advance).first;
    }
    return it->second * size;
}

float Font::Kerning(uint32_t left, uint32_t right, float size) {
    if (!FT_HAS_KERNING(impl_->face)) return 0;
    FT_Vector k{};
    if (FT_Get_Kerning(impl_->face, GlyphIndex(left), GlyphIndex(right), FT_KERNING_UNSCALED, &k) != 0)
        return 0;
    return static_cast<float>(k.x) / impl_->unitsPerEm * size;
}

const AtlasGlyph* Font::GetGlyph(uint32_t codepoint, int pixelSize) {
    if (pixelSize < 1 || pixelSize > kMaxRasterSize) return nullptr;
    // The size is at most 256 and fits the low 16 bits, so pairs cannot collide: code point 65 at
    // size 32 gives 65 * 65536 + 32 = 4259872.
    const uint64_t key = (static_cast<uint64_t>(codepoint) << 16) | static_cast<uint64_t>(pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;

    FT_Face face = impl_->face;
    if (impl_->pixelSize != pixelSize) {
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return nullptr;
        impl_->pixelSize = pixelSize;
    }
    if (FT_Load_Glyph(face, GlyphIndex(codepoint), FT_LOAD_RENDER) != 0) return nullptr;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bmp = slot->bitmap;
    AtlasGlyph glyph;
    glyph.width = static_cast<int>(bmp.width);
    glyph.height = static_cast<int>(bmp.rows);
    glyph.bearingX = slot->bitmap_left;
    glyph.bearingY = slot->bitmap_top;
    // Blanks such as a space take no atlas room but are still cached below, with zero size.
    if (glyph.width > 0 && glyph.height > 0) {
        if (!atlas_.Allocate(glyph.width, glyph.height, glyph.x, glyph.y)) {
            // Full: start over; glyphs of this frame are packed again as they are asked for.
            atlas_.Reset();
            // Glyph pointers handed out earlier die here; plain inserts leave them valid, as
            // unordered_map does not move its elements.
            glyphs_.clear();
            if (!atlas_.Allocate(glyph.width, glyph.height, glyph.x, glyph.y)) return nullptr;
        }
        atlas_.Write(glyph.x, glyph.y, glyph.width, glyph.height, bmp.buffer, bmp.pitch);
    }
    return &glyphs_.emplace(key, glyph).first->second;
}

}  // namespace engine
