#pragma once
// A TrueType font read through FreeType. Layout metrics come from the unscaled outlines (font units scaled
// linearly), so measuring text needs no GL and gives the same numbers at every screen size. Glyph bitmaps are
// rasterised on demand at a pixel size into a single-channel atlas that the UI uploads for drawing.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Texture;

// Where a rasterised glyph sits in the atlas and how to place it relative to the pen on the baseline.
struct AtlasGlyph {
    int x = 0, y = 0;           // top-left texel in the atlas (row 0 = first row of pixel data)
    int width = 0, height = 0;  // bitmap size in pixels; zero for blanks
    int bearingX = 0;           // pen to left edge, pixels
    int bearingY = 0;           // baseline to top edge, pixels (up is positive)
};

// Single-channel glyph atlas (coverage 0..255). Generation changes whenever packed glyphs are thrown away.
class GlyphAtlas {
public:
    static constexpr int kSize = 2048;

    GlyphAtlas();
    ~GlyphAtlas();
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    int generation() const { return generation_; }
    // Bumped on every change of the pixels; the uploader compares it with what it last sent.
    int revision() const { return revision_; }

    // Reserves a w x h cell (with one texel of padding); false when the atlas is full.
    bool Allocate(int w, int h, int& outX, int& outY);
    void Write(int x, int y, int w, int h, const uint8_t* src, int srcPitch);
    void Reset();

    // GPU copy, created and refreshed lazily; null when no renderer can make textures.
    const Texture* GetTexture();

private:
    std::vector<uint8_t> pixels_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    int generation_ = 0;
    int revision_ = 0;
    int uploadedRevision_ = -1;
    std::unique_ptr<Texture> texture_;
};

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Null (and an error in the log) when the file cannot be read as a font.
    static std::unique_ptr<Font> Load(const std::string& path);
    // DejaVu Sans and DejaVu Sans Bold from the system fonts, loaded once; null when missing.
    static Font* Default();
    static Font* DefaultBold();

    // Metrics at a font size in layout units (1 unit = 1 pixel at scale 1).
    float Ascender(float size) const { return ascender_ * size; }
    float Descender(float size) const { return descender_ * size; }  // positive, below the baseline
    float LineHeight(float size) const { return lineHeight_ * size; }
    float Advance(uint32_t codepoint, float size);
    float Kerning(uint32_t left, uint32_t right, float size);
    bool HasGlyph(uint32_t codepoint);

    // Largest pixel size rasterised; bigger text scales these bitmaps up.
    static constexpr int kMaxRasterSize = 256;
    // Rasterises (once) the glyph at a pixel size; null for sizes below 1 or above kMaxRasterSize.
    const AtlasGlyph* GetGlyph(uint32_t codepoint, int pixelSize);
    GlyphAtlas& atlas() { return atlas_; }

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    uint32_t GlyphIndex(uint32_t codepoint);

    std::unique_ptr<Impl> impl_;
    float ascender_ = 0.8f, descender_ = 0.2f, lineHeight_ = 1.2f;  // per unit of size
    std::unordered_map<uint32_t, float> advances_;                  // code point -> advance per unit size
    std::unordered_map<uint64_t, AtlasGlyph> glyphs_;               // (code point, pixel size)
    GlyphAtlas atlas_;
};

}  // namespace engine
