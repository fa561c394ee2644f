#pragma once
// Line breaking, alignment, overflow and best fit for UI text. Works in layout units (canvas units) inside a
// rectangle whose origin is its bottom-left corner, y up. Needs a font but no renderer.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/vector2.h"

namespace engine {

class Font;

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

struct TextSettings {
    Font* font = nullptr;  // null: the default font
    int fontSize = 14;
    float lineSpacing = 1.0f;  // multiple of the font's line height
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool richText = true;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    Vector2 extents;  // rectangle size
};

struct LaidOutGlyph {
    uint32_t codepoint = 0;
    float size = 0;    // font size of this character
    Vector2 position;  // pen on the baseline, rectangle space
};

struct LaidOutLine {
    int firstGlyph = 0;
    int glyphCount = 0;
    float width = 0;     // without trailing blanks
    float baseline = 0;  // y in rectangle space
    float height = 0;    // line advance
};

struct TextLayout {
    std::vector<LaidOutGlyph> glyphs;  // visible characters only (no blanks, no line feeds)
    std::vector<LaidOutLine> lines;    // lines kept after vertical truncation
    int fontSizeUsed = 0;              // the size best fit chose, or the set size
    int totalLineCount = 0;            // lines before truncation
    float width = 0;                   // widest kept line
    float height = 0;                  // sum of kept line heights
};

// Lays out text inside settings.extents.
TextLayout LayoutText(std::string_view text, const TextSettings& settings);

// Size of the text on one unbroken line per line feed, and its height when wrapped at a width.
float PreferredTextWidth(std::string_view text, const TextSettings& settings);
float PreferredTextHeight(std::string_view text, const TextSettings& settings, float width);

}  // namespace engine
