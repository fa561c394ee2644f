/*
 * Breaks a string into lines and places the pen of each visible character in the rectangle. Text
 * is parsed into characters, measured once per unit of size, scaled to a base size, broken into
 * lines and summed into a block. LayoutText repeats the steps from scaling on while best fit
 * searches for a size, then truncates, aligns and emits glyphs. The preferred sizes take the same
 * path but stop at the block and ignore best fit. No state is kept between calls.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/font.h"
#include "engine/ui/rich_text.h"

namespace engine {

namespace {

// In layout units. Without it, rounding in the summed advances could wrap a line or reject a size
// that fits exactly, as in a rectangle sized from its own preferred width.
constexpr float kFitSlack = 0.001f;

// 0x3000 is the ideographic space. The no-break space is not listed, so it gives no break point;
// the line feed is not either, and callers handle it themselves.
bool IsBlank(uint32_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == 0x3000;
}

struct Measured {
    uint32_t cp;
    float size;
    float advance;
    float kernBefore;  // with the previous character; 0 across sizes and blanks
};

// Size-independent metrics (per unit of size), found once per layout so that best fit can try many sizes
// without asking the font again.
struct UnitMetrics {
    float advance;
    float kernBefore;
};

// A wrapped line keeps its trailing blanks in the range though not in the width, so successive
// ranges skip nothing but line feeds.
struct LineSpan {
    size_t begin, end;  // character range, line feed excluded
    float width;        // trailing blanks excluded
    float maxSize;
};

// The font is asked at size 1 and the results are multiplied later, which relies on advances and
// kerning growing in proportion to size.
std::vector<UnitMetrics> MeasureUnits(Font& font, const std::vector<RichChar>& chars) {
    std::vector<UnitMetrics> out;
    out.reserve(chars.size());
    for (size_t i = 0; i < chars.size(); ++i) {
        const uint32_t c = chars[i].codepoint;
        float adv = 0;
        if (c == '\t') {
            // A tab is a fixed advance of four spaces, not a jump to the next tab stop.
            adv = font.Advance(' ', 1) * 4;
        } else if (c != '\n' && c != '\r') {
            adv = font.Advance(c, 1);
        }
        float kern = 0;
        if (i > 0 && !IsBlank(c) && !IsBlank(chars[i - 1].codepoint) && chars[i].size == chars[i - 1].size) {
            kern = font.Kerning(chars[i - 1].codepoint, c, 1);
        }
        out.push_back({adv, kern});
    }
    return out;
}

// Every character at one base size.
std::vector<Measured> Measure(const std::vector<RichChar>& chars, const std::vector<UnitMetrics>& units,
                              float base) {
    std::vector<Measured> out;
    out.reserve(chars.size());
    for (size_t i = 0; i < chars.size(); ++i) {
        // A size that resolves below zero counts as zero, so it cannot turn an advance negative.
        const float size = std::max(0.0f, chars[i].size.Resolve(base));
        out.push_back({chars[i].codepoint, size, units[i].advance * size, units[i].kernBefore * size});
    }
    return out;
}

// Dropping trailing blanks lets centred and right-aligned lines align by their visible ends. The
// first character's kerning is left out because its partner is not in the span. A span of blanks
// alone has width 0.
float SpanWidth(const std::vector<Measured>& m, size_t begin, size_t end) {
    while (end > begin && IsBlank(m[end - 1].cp))
        --end;
    float w = 0;
    for (size_t i = begin; i < end; ++i) {
        w += m[i].advance;
        if (i > begin) w += m[i].kernBefore;
    }
    return w;
}

// Greedy breaking. With advances of 10 and a maxWidth of 45, "ab cdef" reaches 40 at c; d would
// make 50, so the line ends after the blank with width 20 and the next one starts at c. There is
// at least one line, even for empty text, and a final line feed adds an empty line.
std::vector<LineSpan> BreakLines(const std::vector<Measured>& m, float baseSize, bool wrap, float maxWidth) {
    std::vector<LineSpan> lines;
    auto finish = [&](size_t begin, size_t end) {
        float maxSize = 0;
        for (size_t i = begin; i < end; ++i)
            maxSize = std::max(maxSize, m[i].size);
        // An empty line takes the size of its line feed, or the base size at the very end.
        if (begin == end) maxSize = end < m.size() ? m[end].size : baseSize;
        lines.push_back({begin, end, SpanWidth(m, begin, end), maxSize});
    };

    size_t begin = 0;
    float width = 0;
    size_t lastBreak = SIZE_MAX;  // index just after a blank run: where the next line may start
    for (size_t i = 0; i < m.size(); ++i) {
        const Measured& c = m[i];
        if (c.cp == '\n') {
            finish(begin, i);
            begin = i + 1;
            width = 0;
            lastBreak = SIZE_MAX;
            continue;
        }
        const float kern = i > begin ? c.kernBefore : 0.0f;
        // Blanks may hang past the edge and do not start a new line. The test i > begin gives each
        // line at least one character, so one wider than the rectangle cannot stall the loop.
        if (wrap && !IsBlank(c.cp) && i > begin && width + kern + c.advance > maxWidth + kFitSlack) {
            // With no blank to break at, the word is split just before the character that does not
            // fit.
            size_t next = (lastBreak != SIZE_MAX && lastBreak > begin) ? lastBreak : i;
            finish(begin, next);
            begin = next;
            // Character i is counted here already, since the loop moves on to i + 1.
            width = SpanWidth(m, begin, i + 1);
            lastBreak = SIZE_MAX;
            continue;
        }
        width += kern + c.advance;
        if (IsBlank(c.cp)) {
            size_t j = i + 1;
            // Only the end of a blank run is a break point, so several spaces in a row stay with
            // the line before them.
            if (j >= m.size() || !IsBlank(m[j].cp)) lastBreak = j;
        }
    }
    finish(begin, m.size());
    return lines;
}

struct Block {
    std::vector<LineSpan> lines;
    std::vector<float> heights;
    float height = 0;
    float width = 0;
};

// A line is as tall as its largest character asks: sizes 14 and 28 on one line give LineHeight(28)
// times the spacing.
Block BuildBlock(Font& font, const std::vector<Measured>& m, const TextSettings& s, float base) {
    Block b;
    b.lines = BreakLines(m, base, s.horizontalOverflow == HorizontalWrapMode::Wrap, s.extents.x);
    for (const LineSpan& l : b.lines) {
        const float h = font.LineHeight(l.maxSize) * s.lineSpacing;
        b.heights.push_back(h);
        b.height += h;
        b.width = std::max(b.width, l.width);
    }
    return b;
}

bool Fits(const Block& b, const TextSettings& s) {
    return b.height <= s.extents.y + kFitSlack && b.width <= s.extents.x + kFitSlack;
}

std::vector<Measured> MeasureAt(Font& font, std::string_view text, bool richText, float base) {
    const std::vector<RichChar> chars = ParseRichText(text, richText);
    return Measure(chars, MeasureUnits(font, chars), base);
}

// Callers must first check that the settings or the default supply a font, as the default is
// dereferenced unchecked.
Font& FontOf(const TextSettings& s) {
    if (s.font) return *s.font;
    return *Font::Default();
}

}  // namespace

TextLayout LayoutText(std::string_view text, const TextSettings& settings) {
    TextLayout out;
    if (!settings.font && !Font::Default()) return out;
    Font& font = FontOf(settings);
    const std::vector<RichChar> chars = ParseRichText(text, settings.richText);
    const std::vector<UnitMetrics> units = MeasureUnits(font, chars);

    int size = std::max(0, settings.fontSize);
    if (settings.resizeTextForBestFit) {
        const int hi = std::max(0, settings.resizeTextMaxSize);
        // The maximum wins when the two are crossed: a minimum of 20 with a maximum of 12 gives
        // 12. It also keeps the bounds of clamp in order.
        int lo = std::clamp(settings.resizeTextMinSize, 0, hi);
        // Largest size that fits; the smallest allowed when none does. Fitting shrinks as size grows.
        int best = lo;
        // Bisects whole sizes. From 10 to 40 it tries 25 first, then 33 if that fits or 17 if not,
        // so at most five blocks are built instead of 31.
        int a = lo, z = hi;
        while (a <= z) {
            const int mid = a + (z - a) / 2;
            const Block b = BuildBlock(font, Measure(chars, units, static_cast<float>(mid)), settings,
                                       static_cast<float>(mid));
            if (Fits(b, settings)) {
                best = mid;
                a = mid + 1;
            } else {
                z = mid - 1;
            }
        }
        size = best;
    }
    out.fontSizeUsed = size;

    const float base = static_cast<float>(size);
    const std::vector<Measured> m = Measure(chars, units, base);
    const Block block = BuildBlock(font, m, settings, base);
    out.totalLineCount = static_cast<int>(block.lines.size());

    size_t kept = block.lines.size();
    float keptHeight = block.height;
    // Whole lines are dropped from the end. Three lines of 16 in a height of 40 keep two, and a
    // first line taller than the rectangle leaves none.
    if (settings.verticalOverflow == VerticalWrapMode::Truncate) {
        kept = 0;
        keptHeight = 0;
        while (kept < block.lines.size() &&
               keptHeight + block.heights[kept] <= settings.extents.y + kFitSlack) {
            keptHeight += block.heights[kept];
            ++kept;
        }
    }
    out.height = keptHeight;

    const int anchor = static_cast<int>(settings.alignment);
    // Relies on TextAnchor being numbered row by row: MiddleRight is 5, which gives column 2 and
    // row 1.
    const int column = anchor % 3, row = anchor / 3;
    float top = settings.extents.y;
    // A kept height of 40 in a rectangle of 100 starts at 70. A block taller than the rectangle
    // spills equally above and below.
    if (row == 1) top = settings.extents.y - (settings.extents.y - keptHeight) * 0.5f;
    if (row == 2) top = keptHeight;

    // Share of the line height above the baseline: ascender 0.8 and descender 0.2 give 0.8. Extra
    // line spacing is split in the same ratio. The floor avoids a division by zero.
    const float ascentShare = font.Ascender(1) / std::max(1e-6f, font.Ascender(1) + font.Descender(1));
    for (size_t li = 0; li < kept; ++li) {
        const LineSpan& span = block.lines[li];
        const float h = block.heights[li];
        LaidOutLine line;
        line.firstGlyph = static_cast<int>(out.glyphs.size());
        line.width = span.width;
        line.height = h;
        line.baseline = top - h * ascentShare;
        float x = 0;
        // An overflowing line gets a negative x here and so sticks out on both sides.
        if (column == 1) x = (settings.extents.x - span.width) * 0.5f;
        if (column == 2) x = settings.extents.x - span.width;
        for (size_t i = span.begin; i < span.end; ++i) {
            if (i > span.begin) x += m[i].kernBefore;
            // Blanks move the pen but emit no glyph, so glyphCount can be smaller than the span.
            if (!IsBlank(m[i].cp) && m[i].cp != '\n') {
                out.glyphs.push_back({m[i].cp, m[i].size, Vector2(x, line.baseline)});
            }
            x += m[i].advance;
        }
        line.glyphCount = static_cast<int>(out.glyphs.size()) - line.firstGlyph;
        out.width = std::max(out.width, span.width);
        out.lines.push_back(line);
        top -= h;
    }
    return out;
}

float PreferredTextWidth(std::string_view text, const TextSettings& settings) {
    if (!settings.font && !Font::Default()) return 0;
    Font& font = FontOf(settings);
    const auto m = MeasureAt(font, text, settings.richText, static_cast<float>(settings.fontSize));
    TextSettings s = settings;
    // Only line feeds break now, so extents.x has no effect on the result.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    return BuildBlock(font, m, s, static_cast<float>(settings.fontSize)).width;
}

float PreferredTextHeight(std::string_view text, const TextSettings& settings, float width) {
    if (!settings.font && !Font::Default()) return 0;
    Font& font = FontOf(settings);
    const auto m = MeasureAt(font, text, settings.richText, static_cast<float>(settings.fontSize));
    TextSettings s = settings;
    s.extents.x = width;
    return BuildBlock(font, m, s, static_cast<float>(settings.fontSize)).height;
}

}  // namespace engine
